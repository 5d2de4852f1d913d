# What the player picks up or throws: the medkit, the grenade (the store's bombs), the supply
# pack and a box of rounds. Centred on their origin, about a hand's size.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import Model, out_dir  # noqa: E402


def medkit(d):
    m = Model("item_medkit")
    white = m.material((0.92, 0.92, 0.9), rough=0.4)
    red = m.material((0.85, 0.1, 0.1), rough=0.4)
    grey = m.material((0.3, 0.3, 0.32), metal=0.6)
    m.box((0.36, 0.26, 0.14), mat=white, bevel=0.03)
    m.box((0.2, 0.06, 0.01), at=(0, 0, 0.072), mat=red)
    m.box((0.06, 0.2, 0.01), at=(0, 0, 0.072), mat=red)
    m.box((0.37, 0.02, 0.145), at=(0, 0.06, 0), mat=red)
    m.box((0.12, 0.03, 0.03), at=(0, 0.145, 0), mat=grey, bevel=0.01)
    m.export(d)


def grenade(d):
    m = Model("item_bomb")
    olive = m.material((0.3, 0.38, 0.18), rough=0.6)
    metal = m.material((0.6, 0.6, 0.62), metal=0.9, rough=0.3)
    ring = m.material((0.8, 0.68, 0.3), metal=0.9, rough=0.3)
    m.sphere(0.06, mat=olive, scale=(1, 1.2, 1), rings=10, segments=14)
    for k in range(4):
        m.cylinder(0.061, 0.006, at=(0, -0.045 + k * 0.03, 0), mat=olive, axis="y", sides=14)
    m.cylinder(0.025, 0.035, at=(0, 0.08, 0), mat=metal, axis="y")
    m.box((0.018, 0.1, 0.012), at=(0.028, 0.055, 0), mat=metal, turn=(0, 0, -15))
    for k in range(8):
        a = k * math.pi / 4
        m.box((0.008, 0.008, 0.008), at=(-0.035 + 0.012 * math.cos(a), 0.09 + 0.012 * math.sin(a), 0), mat=ring)
    m.export(d)


def supply_pack(d):
    m = Model("item_supply_pack")
    canvas = m.material((0.4, 0.42, 0.26), rough=0.9)
    strap = m.material((0.18, 0.14, 0.1), rough=0.6)
    metal = m.material((0.7, 0.62, 0.3), metal=0.9, rough=0.3)
    m.box((0.34, 0.38, 0.22), mat=canvas, bevel=0.05)
    m.box((0.28, 0.14, 0.06), at=(0, -0.06, 0.13), mat=canvas, bevel=0.025)
    for x in (-0.09, 0.09):
        m.box((0.035, 0.4, 0.24), at=(x, 0, 0), mat=strap)
        m.box((0.04, 0.03, 0.01), at=(x, 0.04, 0.125), mat=metal)
    m.box((0.3, 0.06, 0.2), at=(0, 0.2, 0), mat=strap, bevel=0.02)
    m.export(d)


def ammo_box(d):
    m = Model("item_ammo")
    # Amber with a glowing band: a box lying on the grass is seen from across the yard.
    amber = m.material((1.0, 0.6, 0.08), metal=0.1, rough=0.45, glow=(0.5, 0.26, 0.02))
    band = m.material((1.0, 0.95, 0.6), rough=0.3, glow=(1.0, 0.85, 0.4))
    dark = m.material((0.22, 0.18, 0.1), metal=0.4, rough=0.5)
    brass = m.material((0.82, 0.64, 0.25), metal=0.9, rough=0.3)
    m.box((0.3, 0.18, 0.14), mat=amber, bevel=0.015)
    m.box((0.31, 0.03, 0.15), at=(0, 0.08, 0), mat=dark, bevel=0.01)
    m.box((0.12, 0.025, 0.025), at=(0, 0.11, 0), mat=dark)
    m.box((0.306, 0.035, 0.146), at=(0, -0.02, 0), mat=band)
    m.box((0.08, 0.05, 0.005), at=(0, 0.03, 0.072), mat=brass)
    m.export(d)


if __name__ == "__main__":
    d = out_dir()
    for make in (medkit, grenade, supply_pack, ammo_box):
        make(d)
