#!/usr/bin/env python3
"""Generates the HUD and results-screen textures as RGBA PNG files in Assets/Textures/.

Standard library only (the PNG files through tools/pngfile.py).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import png_bytes  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Assets", "Textures")


def png(width, height, pixel):
    """PNG bytes of an image whose pixel(x, y) gives (r, g, b, a), each 0-255."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row.extend(max(0, min(255, int(c))) for c in pixel(x, y))
        rows.append(row)
    return png_bytes(width, height, rows)


def smooth(make, samples=4):
    """The same image with edges anti-aliased: each pixel averages samples x samples points of a picture
    drawn that many times larger (colours weighted by their alpha)."""
    def pixel_for(size):
        big = make(size * samples)

        def pixel(x, y):
            r = g = b = a = 0.0
            for j in range(samples):
                for i in range(samples):
                    pr, pg, pb, pa = big(x * samples + i, y * samples + j)
                    r, g, b, a = r + pr * pa, g + pg * pa, b + pb * pa, a + pa
            if a == 0:
                return (0, 0, 0, 0)
            return (r / a, g / a, b / a, a / (samples * samples))
        return pixel
    return pixel_for


def value_noise(seed, cells):
    """Smooth noise in [0, 1] over the unit square, tiling, with `cells` lattice cells a side."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(u, v):
        x, y = u * cells, v * cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        tx, ty = x - x0, y - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        g = lambda i, j: grid[j % cells][i % cells]
        top = g(x0, y0) * (1 - tx) + g(x0 + 1, y0) * tx
        bottom = g(x0, y0 + 1) * (1 - tx) + g(x0 + 1, y0 + 1) * tx
        return top * (1 - ty) + bottom * ty
    return at


def nebula_backdrop(size):
    """Deep space with a violet and teal nebula and stars of a few sizes and tints."""
    octaves = [(value_noise(20 + k, 4 << k), 0.5 ** k) for k in range(5)]
    mask = value_noise(7, 3)
    rng = random.Random(11)
    stars = {}
    for _ in range(size * size // 260):
        x, y = rng.randrange(size), rng.randrange(size)
        light = rng.uniform(0.35, 1.0) ** 2
        tint = rng.choice([(1.0, 1.0, 1.0), (0.8, 0.9, 1.0), (1.0, 0.9, 0.75)])
        stars[(x, y)] = (light, tint)
        if light > 0.7:  # bright stars get a small cross of glow
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                stars.setdefault(((x + dx) % size, (y + dy) % size), (light * 0.35, tint))

    def pixel(x, y):
        u, v = x / size, y / size
        cloud = sum(n(u, v) * w for n, w in octaves) / 1.9375
        density = max(0.0, cloud - 0.42) * 2.2 * (0.35 + 0.65 * mask(u, v))
        hue = octaves[1][0](v, u)
        r = 6 + density * (120 * (1 - hue) + 20 * hue)
        g = 8 + density * (30 * (1 - hue) + 90 * hue)
        b = 22 + density * (150 * (1 - hue) + 120 * hue)
        star = stars.get((x, y))
        if star is not None:
            light, tint = star
            r, g, b = (c + (255 - c) * light * t for c, t in zip((r, g, b), tint))
        return (r, g, b, 255)
    return pixel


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
    """Over the backdrop: dark edges only. The title and rows are placed from the screen width, so a band
    or rule at a fixed height of the picture would cut through the rows on one screen shape or another."""
    width, height = size

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        shade = min(1.0, 120 * max(0.0, math.hypot(u - 0.5, v - 0.5) - 0.35) / 0.35 / 255)
        return (0, 0, 0, 255 * shade) if shade > 0.0 else (0, 0, 0, 0)
    return pixel


def gear_icon(size):
    """The options button's gear: eight square teeth round a ring, light blue like the menus' text."""
    def pixel(x, y):
        dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx) % (2 * math.pi / 8)
        tooth = abs(angle - math.pi / 8) < math.pi / 14
        inside = 0.14 < d < (0.46 if tooth else 0.36)
        return (235, 247, 255, 255) if inside else (0, 0, 0, 0)
    return pixel


TEXTURES = {
    # Icons are made at the largest size the HUD draws them (mipmaps cover the smaller ones).
    "hud_asteroid": (192, smooth(asteroid_icon)),
    "hud_gold": (192, smooth(lambda s: disc(s, (250, 200, 40), (190, 130, 20)))),
    "hud_life": (128, smooth(life_icon)),
    "hud_shot": (64, shot_overlay),
    "end_back1": ((320, 180), results_backdrop),
    "end_back2": ((320, 180), results_overlay),
    "end_ad_back": (64, gradient((30, 60, 90), (10, 20, 40), 230)),
    "space_backdrop": (1024, nebula_backdrop),
    "menu_gear": (128, smooth(gear_icon)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (size, make) in TEXTURES.items():
        width, height = size if isinstance(size, tuple) else (size, size)
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(width, height, make(size)))


if __name__ == "__main__":
    main()
