#!/usr/bin/env python3
"""Generates the HUD and results-screen textures as RGBA PNG files in Assets/Textures/.

Standard library only: the PNG chunks are written with struct and compressed with zlib.
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "Assets", "Textures")


def png(width, height, pixel):
    """PNG bytes of an image whose pixel(x, y) gives (r, g, b, a), each 0-255."""
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter: none
        for x in range(width):
            row.extend(max(0, min(255, int(c))) for c in pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def disc(size, colour, edge, radius=0.45, rim=0.06):
    """A filled circle with a darker rim, transparent outside."""
    def pixel(x, y):
        d = math.hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5)
        if d > radius:
            return (0, 0, 0, 0)
        return (*(edge if d > radius - rim else colour), 255)
    return pixel


def asteroid_icon(size):
    """A lumpy grey rock."""
    rng = random.Random(3)
    bumps = [rng.uniform(0.36, 0.46) for _ in range(9)]

    def pixel(x, y):
        dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        angle = (math.atan2(dy, dx) / (2 * math.pi) + 0.5) * len(bumps)
        i = int(angle) % len(bumps)
        t = angle - int(angle)
        edge = bumps[i] * (1 - t) + bumps[(i + 1) % len(bumps)] * t
        d = math.hypot(dx, dy)
        if d > edge:
            return (0, 0, 0, 0)
        shade = 150 - 70 * d / edge + 25 * math.sin(9 * dx) * math.cos(7 * dy)
        return (shade, shade * 0.95, shade * 0.9, 255)
    return pixel


def life_icon(size):
    """A small ship seen from above, nose up."""
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        half = 0.42 * v  # the hull widens toward the tail
        if 0.08 < v < 0.9 and abs(u - 0.5) < half:
            cockpit = math.hypot(u - 0.5, v - 0.45) < 0.08
            return (120, 200, 255, 255) if cockpit else (220, 225, 235, 255)
        return (0, 0, 0, 0)
    return pixel


def shot_overlay(size):
    """A red glow at the screen's edges, clear in the middle."""
    def pixel(x, y):
        d = max(abs((x + 0.5) / size - 0.5), abs((y + 0.5) / size - 0.5)) * 2
        return (255, 40, 20, 200 * max(0.0, d - 0.55) / 0.45)
    return pixel


def gradient(top, bottom, alpha):
    def pixel_for(size):
        def pixel(x, y):
            t = y / (size - 1)
            return (*(a + (b - a) * t for a, b in zip(top, bottom)), alpha)
        return pixel
    return pixel_for


def starfield(size):
    """Sparse stars on deep blue; tiles without seams."""
    rng = random.Random(11)
    stars = {(rng.randrange(size), rng.randrange(size)): rng.uniform(120, 255) for _ in range(size * size // 90)}

    def pixel(x, y):
        light = stars.get((x, y))
        if light is not None:
            return (light, light, light * 0.95, 255)
        return (6, 8, 22, 255)
    return pixel


def results_backdrop(size):
    """Deep space behind the results: navy to dark violet, lit softly from the middle; opaque."""
    width, height = size

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        glow = max(0.0, 1.0 - math.hypot((u - 0.5) * 1.6, (v - 0.45) * 1.2)) ** 2
        top, bottom = (8, 10, 32), (30, 10, 44)
        base = [a + (b - a) * v for a, b in zip(top, bottom)]
        return (base[0] + 28 * glow, base[1] + 22 * glow, base[2] + 48 * glow, 255)
    return pixel


def results_overlay(size):
    """Over the backdrop: a darker band behind the title with a thin gold rule below it (at 18 % of the
    height, clear of the title and the first row on wide and narrow screens alike), and dark edges."""
    width, height = size

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        shade = min(1.0, (70 * min(1.0, max(0.0, (0.17 - v) * height / 2.0)) +
                          120 * max(0.0, math.hypot(u - 0.5, v - 0.5) - 0.35) / 0.35) / 255)
        rule = max(0.0, 1.0 - abs(v - 0.18) * height / 1.2) * max(0.0, 1.0 - abs(u - 0.5) / 0.42) * 0.8
        alpha = rule + shade * (1.0 - rule)
        if alpha <= 0.0:
            return (0, 0, 0, 0)
        return (*(c * rule / alpha for c in (235, 190, 80)), 255 * alpha)
    return pixel


TEXTURES = {
    "hud_asteroid": (64, asteroid_icon),
    "hud_gold": (64, lambda s: disc(s, (250, 200, 40), (190, 130, 20))),
    "hud_life": (64, life_icon),
    "hud_shot": (64, shot_overlay),
    "end_back1": ((320, 180), results_backdrop),
    "end_back2": ((320, 180), results_overlay),
    "end_ad_back": (64, gradient((30, 60, 90), (10, 20, 40), 230)),
    "space_backdrop": (256, starfield),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (size, make) in TEXTURES.items():
        width, height = size if isinstance(size, tuple) else (size, size)
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(width, height, make(size)))


if __name__ == "__main__":
    main()
