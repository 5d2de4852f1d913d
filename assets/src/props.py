# The arena's props. Each fills a box of 1 x 1 x 1 metre standing on its origin (y from 0 to
# 1), so the game stretches it over the obstacle it stands for.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import Model, out_dir  # noqa: E402


def crate(d):
    m = Model("prop_crate")
    wood = m.material((0.55, 0.38, 0.2), rough=0.85)
    edge = m.material((0.4, 0.26, 0.13), rough=0.85)
    m.box((0.94, 0.94, 0.94), at=(0, 0.5, 0), mat=wood)
    for sx, sy, sz in ((1, 0.1, 0.1), (0.1, 1, 0.1), (0.1, 0.1, 1)):
        for a in (-0.45, 0.45):
            for b in (-0.45, 0.45):
                if sx == 1:
                    at = (0, 0.5 + a, b)
                elif sy == 1:
                    at = (a, 0.5, b)
                else:
                    at = (a, 0.5 + b, 0)
                m.box((sx, sy, sz), at=at, mat=edge)
    for face in (-1, 1):
        m.box((0.1, 1.25, 0.05), at=(0, 0.5, face * 0.47), mat=edge, turn=(0, 0, 45))
    m.export(d)


def container(d):
    m = Model("prop_container")
    paint = m.material((0.62, 0.2, 0.14), metal=0.5, rough=0.55)
    rib = m.material((0.5, 0.15, 0.1), metal=0.5, rough=0.55)
    frame = m.material((0.2, 0.2, 0.22), metal=0.6, rough=0.5)
    m.box((0.98, 0.96, 0.98), at=(0, 0.5, 0), mat=paint)
    for k in range(9):
        x = -0.4 + k * 0.1
        for z in (-0.495, 0.495):
            m.box((0.04, 0.9, 0.02), at=(x, 0.5, z), mat=rib)
    for y in (0.02, 0.98):
        m.box((1.0, 0.04, 1.0), at=(0, y, 0), mat=frame)
    # The ends are doors: painted leaves with their locking bars, in a frame.
    for x in (-0.495, 0.495):
        for z in (-0.48, 0.48):
            m.box((0.03, 0.96, 0.04), at=(x, 0.5, z), mat=frame)
        m.box((0.02, 0.9, 0.02), at=(x, 0.5, 0), mat=rib)
        for z in (-0.3, -0.12, 0.12, 0.3):
            m.box((0.025, 0.88, 0.015), at=(x, 0.5, z), mat=frame)
    m.export(d)


def sandbags(d):
    m = Model("prop_sandbags")
    bag = m.material((0.6, 0.54, 0.38), rough=0.95)
    dark = m.material((0.5, 0.44, 0.3), rough=0.95)
    # Rows of four bags a quarter of a metre wide, every other row laid half a bag over.
    for r in range(4):
        y = 0.125 + r * 0.25
        xs = [-0.375 + k * 0.25 for k in range(4)] if r % 2 == 0 else [-0.25, 0.0, 0.25]
        for k, x in enumerate(xs):
            for z in (-0.25, 0.25):
                m.sphere(0.5, at=(x, y, z), mat=bag if (k + r) % 2 else dark, scale=(0.27, 0.25, 0.5), rings=6,
                         segments=10)
    m.export(d)


def barrel(d):
    m = Model("prop_barrel")
    blue = m.material((0.16, 0.3, 0.55), metal=0.6, rough=0.45)
    rim = m.material((0.12, 0.2, 0.36), metal=0.6, rough=0.45)
    m.cylinder(0.48, 0.98, at=(0, 0.49, 0), mat=blue, axis="y", sides=18)
    for y in (0.02, 0.33, 0.66, 0.97):
        m.cylinder(0.5, 0.04, at=(0, y, 0), mat=rim, axis="y", sides=18)
    m.cylinder(0.06, 0.02, at=(0.25, 0.99, 0.1), mat=rim, axis="y", sides=8)
    m.export(d)


if __name__ == "__main__":
    d = out_dir()
    for make in (crate, container, sandbags, barrel):
        make(d)
