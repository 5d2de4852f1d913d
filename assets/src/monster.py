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


# The other kinds: one look each, told apart at a glance by colour and outline. Their parts
# sit where the walker's do (the game scales a kind's whole model).
KINDS = {
    # lean and red, a crest of spines, long claws
    "runner": dict(skin=(0.78, 0.22, 0.16), cloth=(0.18, 0.16, 0.16), eye=(1.0, 1.0, 0.55), slim=0.72),
    # broad and grey-green under iron plates, horns
    "brute": dict(skin=(0.42, 0.5, 0.4), cloth=(0.3, 0.3, 0.32), eye=(1.0, 0.35, 0.1), slim=1.25),
    # sickly yellow and hunched, a glowing green throat sac
    "spitter": dict(skin=(0.78, 0.7, 0.18), cloth=(0.2, 0.26, 0.16), eye=(0.5, 1.0, 0.3), slim=0.9),
    # black iron and red glow, a crown of horns
    "boss": dict(skin=(0.35, 0.08, 0.08), cloth=(0.1, 0.09, 0.1), eye=(1.0, 0.45, 0.05), slim=1.1),
}


def kind_head(d, kind, far=False):
    k = KINDS[kind]
    m = Model(f"{kind}_head0", far)
    skin = m.material(k["skin"], rough=0.75)
    eye = m.material(k["eye"], glow=tuple(c * 0.9 for c in k["eye"]))
    dark = m.material((0.08, 0.05, 0.05))
    bone = m.material((0.9, 0.86, 0.74), rough=0.45)
    iron = m.material((0.28, 0.28, 0.3), metal=0.8, rough=0.45)
    if kind == "runner":
        m.box((0.26, 0.28, 0.34), mat=skin, bevel=0.07)
        for x in (-0.06, 0.06):
            m.box((0.07, 0.03, 0.03), at=(x, 0.04, 0.17), mat=eye, bevel=0.01)
        m.box((0.16, 0.06, 0.06), at=(0, -0.1, 0.16), mat=dark, bevel=0.01)
        for z in (-0.1, 0.0, 0.1):
            m.cylinder(0.035, 0.16, at=(0, 0.19, z), mat=bone, axis="y", radius2=0.004, turn=(-25, 0, 0), sides=5)
    elif kind == "brute":
        m.box((0.4, 0.32, 0.36), mat=skin, bevel=0.06)
        m.box((0.42, 0.1, 0.38), at=(0, 0.12, 0.01), mat=iron, bevel=0.02)
        for x in (-0.09, 0.09):
            m.box((0.07, 0.04, 0.03), at=(x, 0.01, 0.18), mat=eye, bevel=0.01)
        m.box((0.26, 0.08, 0.05), at=(0, -0.1, 0.17), mat=dark, bevel=0.01)
        for x in (-0.07, 0.07):
            m.box((0.04, 0.07, 0.03), at=(x, -0.06, 0.19), mat=bone)
        for x in (-1, 1):
            m.cylinder(0.06, 0.26, at=(x * 0.25, 0.14, 0.0), mat=bone, axis="y", radius2=0.01,
                       turn=(0, 0, -x * 60), sides=6)
    elif kind == "spitter":
        m.sphere(0.19, mat=skin, scale=(1.0, 0.85, 1.05), rings=6, segments=8)
        for x in (-0.1, 0.0, 0.1):
            m.sphere(0.035, at=(x, 0.07, 0.16), mat=eye, rings=3, segments=5)
        m.sphere(0.09, at=(0, -0.08, 0.14), mat=dark, scale=(1, 0.7, 0.6), rings=4, segments=6)
    else:  # boss
        m.box((0.38, 0.38, 0.36), mat=skin, bevel=0.07)
        m.box((0.4, 0.14, 0.38), at=(0, -0.1, 0.01), mat=iron, bevel=0.02)
        for x in (-0.09, 0.09):
            m.box((0.09, 0.04, 0.03), at=(x, 0.05, 0.18), mat=eye, bevel=0.01)
        for i, x in enumerate((-0.15, -0.05, 0.05, 0.15)):
            tall = 0.2 if i in (1, 2) else 0.14
            m.cylinder(0.035, tall, at=(x, 0.19 + tall / 2, 0.0), mat=bone, axis="y", radius2=0.004, sides=5)
    m.export(d)


def kind_body(d, kind, far=False):
    k = KINDS[kind]
    w = k["slim"]
    m = Model(f"{kind}_body0", far)
    cloth = m.material(k["cloth"], rough=0.85)
    skin = m.material(k["skin"], rough=0.75)
    iron = m.material((0.28, 0.28, 0.3), metal=0.8, rough=0.45)
    glow = m.material(k["eye"], glow=tuple(c * 0.8 for c in k["eye"]))
    m.box((0.56 * w, 0.58, 0.3 * min(w, 1.1)), at=(0, 0.04, 0), mat=cloth if kind != "spitter" else skin, bevel=0.07)
    m.box((0.24 * w, 0.12, 0.2), at=(0, 0.36, 0), mat=skin, bevel=0.04)
    if kind == "runner":
        for y in (0.2, 0.05, -0.1):
            m.box((0.3, 0.03, 0.02), at=(0, y, 0.155), mat=skin, bevel=0.01)
    elif kind == "brute":
        for x in (-0.36, 0.36):
            m.box((0.26, 0.16, 0.4), at=(x, 0.28, 0), mat=iron, bevel=0.04)
        m.box((0.5, 0.3, 0.05), at=(0, 0.08, 0.19), mat=iron, bevel=0.02)
    elif kind == "spitter":
        m.sphere(0.17, at=(0, 0.28, 0.15), mat=glow, scale=(1, 0.8, 0.8), rings=5, segments=8)
        m.box((0.5, 0.2, 0.36), at=(0, 0.2, -0.12), mat=skin, bevel=0.08)
    else:  # boss
        m.box((0.64, 0.36, 0.06), at=(0, 0.1, 0.17), mat=iron, bevel=0.02)
        m.sphere(0.08, at=(0, 0.12, 0.21), mat=glow, rings=4, segments=6)
        for x in (-0.38, 0.38):
            m.box((0.24, 0.14, 0.38), at=(x, 0.3, 0), mat=iron, bevel=0.04)
            m.cylinder(0.05, 0.2, at=(x, 0.45, 0), mat=iron, axis="y", radius2=0.005, sides=5)
    m.export(d)


def kind_arm(d, kind, far=False):
    k = KINDS[kind]
    w = k["slim"]
    m = Model(f"{kind}_arm0", far)
    cloth = m.material(k["cloth"], rough=0.85)
    skin = m.material(k["skin"], rough=0.75)
    claw = m.material((0.92, 0.88, 0.76), rough=0.4)
    m.box((0.15 * w, 0.3, 0.15 * w), at=(0, -0.12, 0), mat=cloth if kind in ("brute", "boss") else skin, bevel=0.04)
    m.box((0.12 * w, 0.28, 0.12 * w), at=(0, -0.38, 0.02), mat=skin, bevel=0.035)
    m.box((0.15 * w, 0.1, 0.16 * w), at=(0, -0.56, 0.03), mat=skin, bevel=0.03)
    n = 0.12 if kind == "runner" else 0.07
    for x in (-0.04, 0.0, 0.04):
        m.box((0.022, n, 0.022), at=(x * w, -0.6 - n / 2, 0.07), mat=claw, turn=(20, 0, 0))
    m.export(d)


def kind_leg(d, kind, far=False):
    k = KINDS[kind]
    w = k["slim"]
    m = Model(f"{kind}_leg0", far)
    cloth = m.material(k["cloth"], rough=0.85)
    skin = m.material(k["skin"], rough=0.75)
    boot = m.material((0.1, 0.08, 0.07), rough=0.5)
    m.box((0.2 * w, 0.46, 0.22 * w), at=(0, -0.2, 0), mat=cloth, bevel=0.05)
    m.box((0.18 * w, 0.36, 0.2 * w), at=(0, -0.6, 0), mat=skin if kind in ("runner", "spitter") else cloth, bevel=0.045)
    m.box((0.2 * w, 0.14, 0.3), at=(0, -0.83, 0.04), mat=boot, bevel=0.04)
    m.export(d)


def spit_ball(d, far=False):
    """The spitter's throw: a glowing green blob, 0.44 across, easy to see and to shoot."""
    m = Model("spit_ball", far)
    core = m.material((0.55, 1.0, 0.3), glow=(0.45, 0.95, 0.2))
    skin = m.material((0.25, 0.55, 0.12), rough=0.3, glow=(0.1, 0.3, 0.05))
    m.sphere(0.22, mat=skin, rings=6, segments=8)
    m.sphere(0.15, at=(0, 0.05, 0.1), mat=core, rings=4, segments=6)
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
        for kind in KINDS:
            kind_head(d, kind, far)
            kind_body(d, kind, far)
            kind_arm(d, kind, far)
            kind_leg(d, kind, far)
    spit_ball(d)
