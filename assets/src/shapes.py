# Building blocks for the game's models, run inside Blender (scripts/make-models).
# Every script writes in the game's axes: x right, y up, z forward (a gun's barrel points
# along +z, a monster faces +z). The exporter turns Blender's z-up axes into the file's y-up
# ones, so the game reads the numbers written here unchanged.
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector


def out_dir():
    # blender -b -P script.py -- OUTDIR
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    d = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "models")
    os.makedirs(d, exist_ok=True)
    return d


def to_blender(v):
    x, y, z = v
    return Vector((x, -z, y))


class Model:
    """One mesh with a few flat-coloured materials, exported as one .glb. A far model (drawn
    when it is small on screen) keeps the shapes but drops bevels and round detail. Marks are
    named points the game reads (a gun's "muzzle"), exported as empty nodes under the mesh."""

    def __init__(self, name, far=False):
        self.far = far
        self.name = name + ("_far" if far else "")
        self.bm = bmesh.new()
        self.materials = {}
        self.marks = []

    def material(self, rgb, metal=0.0, rough=0.6, glow=None):
        key = (tuple(round(c, 3) for c in rgb), metal, rough, glow)
        if key in self.materials:
            return self.materials[key][0]
        m = bpy.data.materials.new(f"{self.name}_{len(self.materials)}")
        m.use_nodes = True
        p = m.node_tree.nodes["Principled BSDF"]
        p.inputs["Base Color"].default_value = (*rgb, 1.0)
        p.inputs["Metallic"].default_value = metal
        p.inputs["Roughness"].default_value = rough
        if glow is not None:
            p.inputs["Emission"].default_value = (*glow, 1.0)
            p.inputs["Emission Strength"].default_value = 1.0
        self.materials[key] = (len(self.materials), m)
        return self.materials[key][0]

    def _add(self, geom_verts, mat, transform):
        faces = {f for v in geom_verts for f in v.link_faces}
        bmesh.ops.transform(self.bm, matrix=transform, verts=list(geom_verts))
        for f in faces:
            f.material_index = mat

    @staticmethod
    def _place(at, turn):
        # turn: degrees about the game's x, y and z axes, applied z, x then y.
        rx, ry, rz = (math.radians(a) for a in turn)
        # Game axes to Blender's: x stays, game y is Blender z, game z is Blender -y.
        r = (Matrix.Rotation(ry, 4, "Z") @ Matrix.Rotation(rx, 4, "X") @ Matrix.Rotation(-rz, 4, "Y"))
        return Matrix.Translation(to_blender(at)) @ r

    def box(self, size, at=(0, 0, 0), mat=0, bevel=0.0, turn=(0, 0, 0)):
        sx, sy, sz = size
        geom = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = geom["verts"]
        bmesh.ops.scale(self.bm, vec=Vector((sx, sz, sy)), verts=verts)
        if bevel > 0 and not self.far:
            edges = list({e for v in verts for e in v.link_edges})
            res = bmesh.ops.bevel(self.bm, geom=edges + list(verts), offset=min(bevel, min(size) * 0.45),
                                  segments=1, affect="EDGES")
            verts = list({v for f in res["faces"] for v in f.verts} | set(v for v in verts if v.is_valid))
        self._add([v for v in verts if v.is_valid], mat, self._place(at, turn))

    def cylinder(self, radius, length, at=(0, 0, 0), mat=0, axis="z", sides=12, radius2=None, turn=(0, 0, 0)):
        """A cylinder (or cone, with radius2) centred at `at`, along the game axis named."""
        if self.far:
            sides = min(sides, 5)
        geom = bmesh.ops.create_cone(self.bm, cap_ends=True, segments=sides, radius1=radius,
                                     radius2=radius if radius2 is None else radius2, depth=length)
        # Blender's cone runs along its z, which is game y.
        pre = {"y": Matrix.Identity(4), "x": Matrix.Rotation(math.radians(90), 4, "Y"),
               "z": Matrix.Rotation(math.radians(-90), 4, "X")}[axis]
        bmesh.ops.transform(self.bm, matrix=pre, verts=geom["verts"])
        self._add(geom["verts"], mat, self._place(at, turn))

    def sphere(self, radius, at=(0, 0, 0), mat=0, scale=(1, 1, 1), rings=8, segments=12):
        if self.far:
            rings, segments = min(rings, 3), min(segments, 5)
        geom = bmesh.ops.create_uvsphere(self.bm, u_segments=segments, v_segments=rings, radius=radius)
        sx, sy, sz = scale
        bmesh.ops.scale(self.bm, vec=Vector((sx, sz, sy)), verts=geom["verts"])
        self._add(geom["verts"], mat, self._place(at, (0, 0, 0)))

    def mark(self, name, at):
        self.marks.append((name, at))

    def export(self, directory):
        for o in list(bpy.data.objects):
            bpy.data.objects.remove(o)
        mesh = bpy.data.meshes.new(self.name)
        # Rounded to a tenth of a millimetre, so a second run writes the same bytes.
        for v in self.bm.verts:
            v.co = Vector(round(c, 4) + 0.0 for c in v.co)
        self.bm.normal_update()
        self.bm.to_mesh(mesh)
        self.bm.free()
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(40)
        for p in mesh.polygons:
            p.use_smooth = True
        for _, m in sorted(self.materials.values(), key=lambda t: t[0]):
            mesh.materials.append(m)
        obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        bpy.ops.object.select_all(action="DESELECT")
        obj.select_set(True)
        for name, at in self.marks:
            empty = bpy.data.objects.new(name, None)
            empty.location = to_blender(at)
            empty.parent = obj
            bpy.context.scene.collection.objects.link(empty)
            empty.select_set(True)
        bpy.context.view_layer.objects.active = obj
        path = os.path.join(directory, self.name + ".glb")
        bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_yup=True,
                                  export_apply=True, export_normals=True, export_materials="EXPORT",
                                  export_texcoords=False, export_animations=False, export_extras=False)
        bpy.data.objects.remove(obj)
        print(f"model: {path}")
