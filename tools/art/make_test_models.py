#!/usr/bin/env python3
"""Writes the small models the model-reader tests read, into tests/fixtures/Assets/Meshes/.

box.glb         a red unit box with a 4x4 textured face, and a glowing green marker on its right (+x
                in the game, glTF's -x)
no_texture.glb  the same box whose colour texture is a file beside it that does not exist
broken.glb      the first half of box.glb
specks.glb      a 4x4 grid of specks 0.2 across (with two more specks 30 to each side, so that the part
                is a spread of specks) on the game's left of the origin, and a plate of the same
                material 1 across on its right, both facing -z
glow.glb        a glowing red unit box, and glow_coarse.glb, its simplified copy, the same box glowing green
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/fixtures/Assets/Meshes")


def box(part, centre, half):
    cx, cy, cz = centre
    h = half
    corners = [(cx + sx * h, cy + sy * h, cz + sz * h) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    for a, b, c, d in faces:
        part.quad(corners[a], corners[b], corners[c], corners[d])


def write_box(path, texture):
    red = glb.Material("hull", (0.9, 0.1, 0.1), roughness=0.5, base_texture=texture)
    marker = glb.Material("marker", (0.1, 1.0, 0.1), emissive=(0.1, 1.0, 0.1), strength=2.0)
    body = glb.Part(red)
    box(body, (0, 0, 0), 0.5)
    light = glb.Part(marker)
    box(light, (-0.8, 0, 0), 0.2)
    glb.write(path, [body, light])


def write_specks(path):
    specks = glb.Part(glb.Material("specks", (0.8, 0.6, 0.3), roughness=1.0))
    spots = [(0.2 + 0.25 * i, -0.5 + 0.25 * j) for i in range(4) for j in range(4)] + [(30, 0), (-30, 0)]
    for x, y in spots:
        specks.quad((x, y, 0), (x, y + 0.2, 0), (x + 0.2, y + 0.2, 0), (x + 0.2, y, 0))
    plate = glb.Part(glb.Material("plate", (0.8, 0.6, 0.3), roughness=1.0))
    plate.quad((-1.2, -0.5, 0), (-1.2, 0.5, 0), (-0.2, 0.5, 0), (-0.2, -0.5, 0))
    glb.write(path, [specks, plate])


def write_glow(path, color):
    part = glb.Part(glb.Material("glow", color, emissive=color, strength=4.0))
    box(part, (0, 0, 0), 0.5)
    glb.write(path, [part])


def main():
    os.makedirs(OUT, exist_ok=True)
    white = glb.png_bytes(4, 4, [b"\xff\xff\xff\xff" * 4] * 4)
    write_box(os.path.join(OUT, "box.glb"), white)
    write_box(os.path.join(OUT, "no_texture.glb"), "missing.png")
    write_specks(os.path.join(OUT, "specks.glb"))
    write_glow(os.path.join(OUT, "glow.glb"), (1.0, 0.0, 0.0))
    write_glow(os.path.join(OUT, "glow_coarse.glb"), (0.0, 1.0, 0.0))
    data = open(os.path.join(OUT, "box.glb"), "rb").read()
    with open(os.path.join(OUT, "broken.glb"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    main()
