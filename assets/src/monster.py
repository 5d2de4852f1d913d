# The monster's parts, each a variant the kit picks per copy. Heads and bodies are centred on
# their origin; an arm hangs down from its shoulder and a leg from its hip, so the game swings
# them about the origin as the monster walks and strikes.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import Model, out_dir  # noqa: E402

SKINS = [(0.45, 0.62, 0.3), (0.74, 0.5, 0.36), (0.55, 0.42, 0.7)]
CLOTH = [(0.42, 0.24, 0.18), (0.22, 0.3, 0.48), (0.38, 0.4, 0.24)]
TROUSERS = [(0.2, 0.2, 0.26), (0.34, 0.27, 0.16)]
EYE = (1.0, 0.85, 0.2)


def head(d, i, far=False):
    m = Model(f"monster_head{i}", far)
    skin = m.material(SKINS[i], rough=0.8)
    eye = m.material(EYE, glow=(0.9, 0.7, 0.1))
    dark = m.material((0.12, 0.06, 0.05))
    bone = m.material((0.88, 0.84, 0.72), rough=0.5)
    m.box((0.34, 0.34, 0.32), mat=skin, bevel=0.06)
    # Few faces a part: fifty monsters are drawn at once.
    if i == 2:
        m.sphere(0.07, at=(0, 0.05, 0.15), mat=eye, scale=(1.3, 1, 0.6), rings=4, segments=6)
    else:
        for x in (-0.08, 0.08):
            m.box((0.08, 0.05, 0.04), at=(x, 0.05, 0.16), mat=eye, bevel=0.012)
    m.box((0.2, 0.05, 0.02), at=(0, -0.08, 0.16), mat=dark, bevel=0.01)
    for x in (-0.06, 0.06):
        m.box((0.025, 0.035, 0.02), at=(x, -0.06, 0.165), mat=bone)
    if i == 1:
        for x in (-1, 1):
            m.cylinder(0.04, 0.16, at=(x * 0.15, 0.2, 0.0), mat=bone, axis="y", radius2=0.005,
                       turn=(0, 0, -x * 30), sides=6)
    if i == 0:
        m.box((0.06, 0.1, 0.2), at=(0, 0.2, -0.02), mat=dark, bevel=0.02)
    m.export(d)


def body(d, i, far=False):
    m = Model(f"monster_body{i}", far)
    cloth = m.material(CLOTH[i], rough=0.85)
    skin = m.material(SKINS[i], rough=0.8)
    belt = m.material((0.16, 0.11, 0.08), rough=0.6)
    buckle = m.material((0.75, 0.62, 0.25), metal=0.9, rough=0.3)
    m.box((0.56, 0.58, 0.32), at=(0, 0.04, 0), mat=cloth, bevel=0.07)
    m.box((0.24, 0.12, 0.2), at=(0, 0.36, 0), mat=skin, bevel=0.04)
    m.box((0.58, 0.07, 0.34), at=(0, -0.26, 0), mat=belt, bevel=0.02)
    m.box((0.08, 0.06, 0.02), at=(0, -0.26, 0.17), mat=buckle, bevel=0.01)
    if i == 1:
        m.box((0.4, 0.24, 0.03), at=(0, 0.1, 0.165), mat=belt, bevel=0.01)
    if i == 2:
        for x in (-0.28, 0.28):
            m.sphere(0.12, at=(x, 0.28, 0), mat=belt, scale=(1, 0.6, 1), rings=4, segments=6)
    m.export(d)


def arm(d, i, far=False):
    m = Model(f"monster_arm{i}", far)
    cloth = m.material(CLOTH[i], rough=0.85)
    skin = m.material(SKINS[i], rough=0.8)
    claw = m.material((0.9, 0.86, 0.74), rough=0.4)
    m.box((0.15, 0.3, 0.15), at=(0, -0.12, 0), mat=cloth, bevel=0.04)
    m.box((0.12, 0.28, 0.12), at=(0, -0.38, 0.02), mat=skin, bevel=0.035)
    m.box((0.14, 0.1, 0.15), at=(0, -0.56, 0.03), mat=skin, bevel=0.03)
    for x in (-0.04, 0.0, 0.04):
        m.box((0.022, 0.07, 0.022), at=(x, -0.63, 0.07), mat=claw, turn=(20, 0, 0))
    m.export(d)


def leg(d, i, far=False):
    m = Model(f"monster_leg{i}", far)
    cloth = m.material(TROUSERS[i], rough=0.85)
    boot = m.material((0.1, 0.08, 0.07), rough=0.5)
    m.box((0.2, 0.46, 0.22), at=(0, -0.2, 0), mat=cloth, bevel=0.05)
    m.box((0.18, 0.36, 0.2), at=(0, -0.6, 0), mat=cloth, bevel=0.045)
    m.box((0.2, 0.14, 0.3), at=(0, -0.83, 0.04), mat=boot, bevel=0.04)
    m.export(d)


if __name__ == "__main__":
    d = out_dir()
    for far in (False, True):
        for i in range(3):
            head(d, i, far)
            body(d, i, far)
            arm(d, i, far)
        for i in range(2):
            leg(d, i, far)
