# The armoury's weapons. Each gun's origin is where the hand holds it, its barrel along +z;
# sizes are in metres as the gun is seen in hand. Its "muzzle" mark is where the barrel ends
# (the flash and the shot's streak start there) and its "rear" mark the back of the gun (a gun
# on show is centred between the two).
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import Model, out_dir  # noqa: E402

STEEL = (0.16, 0.17, 0.19)
DARK = (0.07, 0.07, 0.08)
WOOD = (0.45, 0.25, 0.11)
BRASS = (0.78, 0.6, 0.22)


def m1911(d):
    m = Model("weapon_m1911")
    slide = m.material((0.55, 0.57, 0.6), metal=0.8, rough=0.35)
    frame = m.material(STEEL, metal=0.7, rough=0.4)
    grip = m.material(WOOD, rough=0.7)
    dark = m.material(DARK)
    m.box((0.034, 0.036, 0.2), at=(0, 0.045, 0.05), mat=slide, bevel=0.005)
    for i in range(6):
        m.box((0.036, 0.03, 0.004), at=(0, 0.045, -0.035 + i * 0.008), mat=dark)
    m.box((0.03, 0.025, 0.17), at=(0, 0.015, 0.045), mat=frame, bevel=0.004)
    m.box((0.032, 0.11, 0.048), at=(0, -0.045, -0.025), mat=grip, bevel=0.006, turn=(-12, 0, 0))
    m.box((0.026, 0.012, 0.04), at=(0, -0.01, 0.02), mat=frame, bevel=0.003)
    m.cylinder(0.007, 0.01, at=(0, 0.045, 0.152), mat=dark, axis="z", sides=10)
    m.box((0.006, 0.01, 0.008), at=(0, 0.068, 0.14), mat=dark)
    m.mark("rear", (0, 0, -0.06))
    m.mark("muzzle", (0, 0.045, 0.16))
    m.export(d)


def assault_rifle2(d):
    m = Model("weapon_assault_rifle2")
    body = m.material(DARK, metal=0.5, rough=0.5)
    tan = m.material((0.66, 0.55, 0.36), rough=0.8)
    metal = m.material(STEEL, metal=0.8, rough=0.35)
    m.box((0.055, 0.075, 0.3), at=(0, 0.03, 0.05), mat=body, bevel=0.008)
    m.box((0.06, 0.065, 0.2), at=(0, 0.03, 0.3), mat=tan, bevel=0.012)
    m.cylinder(0.012, 0.24, at=(0, 0.035, 0.5), mat=metal, axis="z")
    m.cylinder(0.018, 0.05, at=(0, 0.035, 0.62), mat=body, axis="z")
    m.box((0.042, 0.14, 0.06), at=(0, -0.075, 0.12), mat=tan, bevel=0.01, turn=(14, 0, 0))
    m.box((0.035, 0.1, 0.045), at=(0, -0.055, -0.03), mat=body, bevel=0.008, turn=(-14, 0, 0))
    m.box((0.045, 0.09, 0.2), at=(0, 0.0, -0.2), mat=tan, bevel=0.012)
    m.box((0.05, 0.11, 0.03), at=(0, -0.01, -0.3), mat=body, bevel=0.008)
    m.box((0.03, 0.02, 0.18), at=(0, 0.08, 0.06), mat=body, bevel=0.003)
    m.box((0.012, 0.035, 0.012), at=(0, 0.085, 0.38), mat=body)
    m.mark("rear", (0, 0, -0.32))
    m.mark("muzzle", (0, 0.035, 0.65))
    m.export(d)


def jtl(d):
    m = Model("weapon_jtl")
    green = m.material((0.24, 0.33, 0.2), rough=0.75)
    metal = m.material(STEEL, metal=0.8, rough=0.35)
    dark = m.material(DARK, metal=0.4)
    glass = m.material((0.2, 0.5, 0.75), metal=0.2, rough=0.1)
    m.box((0.055, 0.07, 0.28), at=(0, 0.02, 0.04), mat=metal, bevel=0.008)
    m.box((0.06, 0.07, 0.34), at=(0, 0.0, 0.3), mat=green, bevel=0.015)
    m.cylinder(0.011, 0.5, at=(0, 0.03, 0.62), mat=dark, axis="z")
    m.cylinder(0.02, 0.07, at=(0, 0.03, 0.88), mat=dark, axis="z")
    m.cylinder(0.024, 0.24, at=(0, 0.1, 0.05), mat=dark, axis="z", sides=16)
    m.cylinder(0.032, 0.05, at=(0, 0.1, 0.19), mat=dark, axis="z", sides=16)
    m.cylinder(0.028, 0.006, at=(0, 0.1, 0.217), mat=glass, axis="z", sides=16)
    m.cylinder(0.012, 0.03, at=(0, 0.135, 0.05), mat=metal, axis="y")
    for z in (-0.02, 0.12):
        m.box((0.02, 0.04, 0.02), at=(0, 0.065, z), mat=metal)
    m.box((0.04, 0.1, 0.05), at=(0, -0.06, -0.04), mat=green, bevel=0.01, turn=(-16, 0, 0))
    m.box((0.05, 0.11, 0.3), at=(0, -0.01, -0.25), mat=green, bevel=0.018)
    m.box((0.055, 0.13, 0.03), at=(0, -0.02, -0.4), mat=dark, bevel=0.008)
    m.box((0.03, 0.06, 0.05), at=(0, -0.055, 0.1), mat=dark, bevel=0.005)
    m.mark("rear", (0, 0, -0.42))
    m.mark("muzzle", (0, 0.03, 0.92))
    m.export(d)


def shotgun12(d):
    m = Model("weapon_shotgun12")
    wood = m.material(WOOD, rough=0.65)
    metal = m.material((0.22, 0.23, 0.26), metal=0.85, rough=0.3)
    red = m.material((0.7, 0.12, 0.08), rough=0.5)
    m.box((0.05, 0.07, 0.2), at=(0, 0.02, 0.02), mat=metal, bevel=0.008)
    m.cylinder(0.016, 0.55, at=(0, 0.04, 0.39), mat=metal, axis="z")
    m.cylinder(0.014, 0.45, at=(0, 0.005, 0.34), mat=metal, axis="z")
    m.box((0.05, 0.05, 0.17), at=(0, 0.005, 0.32), mat=wood, bevel=0.012)
    m.box((0.04, 0.1, 0.05), at=(0, -0.05, -0.06), mat=wood, bevel=0.01, turn=(-20, 0, 0))
    m.box((0.045, 0.1, 0.28), at=(0, -0.03, -0.25), mat=wood, bevel=0.015, turn=(-5, 0, 0))
    m.box((0.05, 0.12, 0.025), at=(0, -0.045, -0.39), mat=red, bevel=0.006)
    m.sphere(0.006, at=(0, 0.06, 0.65), mat=red)
    m.mark("rear", (0, 0, -0.41))
    m.mark("muzzle", (0, 0.04, 0.67))
    m.export(d)


def smg9(d):
    m = Model("weapon_smg9")
    blue = m.material((0.2, 0.28, 0.42), metal=0.4, rough=0.45)
    dark = m.material(DARK, metal=0.3)
    metal = m.material(STEEL, metal=0.85, rough=0.3)
    m.box((0.05, 0.075, 0.24), at=(0, 0.025, 0.05), mat=blue, bevel=0.01)
    m.cylinder(0.02, 0.12, at=(0, 0.03, 0.22), mat=dark, axis="z", sides=14)
    m.cylinder(0.009, 0.06, at=(0, 0.03, 0.3), mat=metal, axis="z")
    m.box((0.03, 0.16, 0.04), at=(0, -0.1, 0.08), mat=dark, bevel=0.005)
    m.box((0.035, 0.09, 0.045), at=(0, -0.05, -0.04), mat=dark, bevel=0.008, turn=(-12, 0, 0))
    m.box((0.01, 0.05, 0.16), at=(0.022, 0.0, -0.15), mat=metal)
    m.box((0.01, 0.05, 0.16), at=(-0.022, 0.0, -0.15), mat=metal)
    m.box((0.054, 0.06, 0.015), at=(0, 0.0, -0.23), mat=dark, bevel=0.004)
    m.box((0.015, 0.025, 0.02), at=(0, 0.075, 0.12), mat=metal)
    m.mark("rear", (0, 0, -0.24))
    m.mark("muzzle", (0, 0.03, 0.33))
    m.export(d)


def minigun(d):
    import math
    m = Model("weapon_minigun")
    dark = m.material(DARK, metal=0.5, rough=0.5)
    metal = m.material((0.38, 0.4, 0.43), metal=0.9, rough=0.25)
    olive = m.material((0.32, 0.36, 0.2), rough=0.7)
    brass = m.material(BRASS, metal=0.9, rough=0.3)
    m.box((0.12, 0.12, 0.24), at=(0, 0.0, 0.0), mat=olive, bevel=0.02)
    m.cylinder(0.055, 0.1, at=(0, 0.0, 0.16), mat=dark, axis="z", sides=16)
    for i in range(6):
        a = i * math.pi / 3
        m.cylinder(0.011, 0.5, at=(0.032 * math.cos(a), 0.032 * math.sin(a), 0.45), mat=metal, axis="z", sides=8)
    for z in (0.36, 0.66):
        m.cylinder(0.05, 0.02, at=(0, 0.0, z), mat=dark, axis="z", sides=16)
    m.box((0.03, 0.1, 0.04), at=(0, 0.11, 0.0), mat=dark, bevel=0.008)
    m.box((0.04, 0.11, 0.05), at=(0, -0.1, -0.06), mat=dark, bevel=0.01, turn=(-10, 0, 0))
    m.box((0.12, 0.1, 0.14), at=(-0.13, -0.04, 0.0), mat=olive, bevel=0.012)
    for i in range(5):
        m.cylinder(0.007, 0.03, at=(-0.065, -0.01 - i * 0.018, 0.04), mat=brass, axis="x", sides=6)
    m.mark("rear", (0, 0, -0.2))
    m.mark("muzzle", (0, 0.0, 0.7))
    m.export(d)


if __name__ == "__main__":
    d = out_dir()
    for make in (m1911, assault_rifle2, jtl, shotgun12, smg9, minigun):
        make(d)
