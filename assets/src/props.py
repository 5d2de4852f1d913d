# The arenas' props. Each fills a box of 1 x 1 x 1 metre standing on its origin (y from 0 to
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


def shelf(d):
    # One bay of warehouse racking, long along x: blue uprights, orange beams, wooden decks and
    # the goods on them. The depot stretches it to a bay of about 2.5 x 4 x 1.2 metres.
    m = Model("prop_shelf")
    upright = m.material((0.14, 0.28, 0.58), metal=0.5, rough=0.5)
    beam = m.material((0.86, 0.44, 0.1), metal=0.4, rough=0.5)
    deck = m.material((0.5, 0.38, 0.22), rough=0.85)
    cardboard = (m.material((0.64, 0.5, 0.31), rough=0.9), m.material((0.55, 0.42, 0.25), rough=0.9),
                 m.material((0.74, 0.74, 0.7), rough=0.7))
    for x in (-0.47, 0.47):
        for z in (-0.46, 0.46):
            m.box((0.05, 1.0, 0.06), at=(x, 0.5, z), mat=upright)
        m.box((0.03, 0.02, 0.9), at=(x, 0.5, 0), mat=upright, turn=(35, 0, 0))
    levels = (0.03, 0.35, 0.67, 0.97)
    for y in levels:
        for z in (-0.45, 0.45):
            m.box((0.92, 0.035, 0.04), at=(0, y, z), mat=beam)
        m.box((0.92, 0.012, 0.88), at=(0, y - 0.01, 0), mat=deck)
    # Goods: boxes of a few sizes, set out the same way every run.
    seed = 7
    for y0, y1 in zip(levels, levels[1:]):
        x = -0.44
        while x < 0.38:
            seed = (seed * 1103515245 + 12345) % 2 ** 31
            w = 0.12 + (seed % 100) / 100 * 0.14
            if x + w > 0.44:
                break
            h = (y1 - y0) * (0.45 + (seed // 100 % 50) / 100)
            depth = 0.55 + (seed // 5000 % 30) / 100
            if seed % 7 != 0:  # a gap now and then
                m.box((w - 0.01, h, depth), at=(x + w / 2, y0 + 0.01 + h / 2, 0), mat=cardboard[seed % 3])
            x += w
    m.export(d)


def street_lamp(d):
    # An old street light: a post with a lantern on top. The district stretches it about five
    # times in height, so the lantern is made flat to come out square.
    m = Model("prop_street_lamp")
    iron = m.material((0.1, 0.11, 0.12), metal=0.7, rough=0.4)
    glass = m.material((1.0, 0.78, 0.45), rough=0.2, glow=(1.0, 0.78, 0.45))
    m.cylinder(0.09, 0.03, at=(0, 0.015, 0), mat=iron, axis="y", sides=12)
    m.cylinder(0.045, 0.89, at=(0, 0.46, 0), mat=iron, axis="y", sides=10)
    m.cylinder(0.06, 0.01, at=(0, 0.9, 0), mat=iron, axis="y", sides=10)
    m.box((0.2, 0.06, 0.2), at=(0, 0.935, 0), mat=glass)
    for x in (-0.1, 0.1):
        for z in (-0.1, 0.1):
            m.box((0.015, 0.065, 0.015), at=(x, 0.935, z), mat=iron)
    m.cylinder(0.17, 0.02, at=(0, 0.975, 0), mat=iron, axis="y", sides=4, radius2=0.04, turn=(0, 45, 0))
    m.box((0.03, 0.012, 0.03), at=(0, 0.993, 0), mat=iron)
    m.export(d)


def hanging_lamp(d):
    # A storehouse lamp: a shade over a glowing bulb, on the stub of its cable.
    m = Model("prop_hanging_lamp")
    shade = m.material((0.2, 0.3, 0.26), metal=0.5, rough=0.45)
    bulb = m.material((1.0, 0.9, 0.7), rough=0.2, glow=(1.0, 0.88, 0.65))
    m.cylinder(0.34, 0.26, at=(0, 0.48, 0), mat=shade, axis="y", sides=16, radius2=0.09)
    m.cylinder(0.1, 0.06, at=(0, 0.64, 0), mat=shade, axis="y", sides=10)
    m.sphere(0.11, at=(0, 0.4, 0), mat=bulb, rings=6, segments=10)
    m.cylinder(0.012, 0.34, at=(0, 0.83, 0), mat=shade, axis="y", sides=6)
    m.export(d)


def window(d):
    # A lit window: a warm pane in a dark frame, crossed by its glazing bars. The district lays
    # it flat on a house's face and tints the ones whose lights are out.
    m = Model("prop_window")
    frame = m.material((0.2, 0.16, 0.13), rough=0.8)
    pane = m.material((1.0, 0.76, 0.42), rough=0.2, glow=(1.0, 0.76, 0.42))
    m.box((0.86, 0.86, 0.5), at=(0, 0.5, 0), mat=pane)
    for y in (0.03, 0.97):
        m.box((1.0, 0.07, 1.0), at=(0, y, 0), mat=frame)
    for x in (-0.47, 0.47):
        m.box((0.07, 1.0, 1.0), at=(x, 0.5, 0), mat=frame)
    m.box((0.04, 0.9, 0.7), at=(0, 0.5, 0), mat=frame)
    m.box((0.9, 0.04, 0.7), at=(0, 0.55, 0), mat=frame)
    m.export(d)


if __name__ == "__main__":
    d = out_dir()
    for make in (crate, container, sandbags, barrel, shelf, street_lamp, hanging_lamp, window):
        make(d)
