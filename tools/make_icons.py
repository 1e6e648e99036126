#!/usr/bin/env python3
"""Draws the application icon: the game's dart-shaped ship from above, nose to the upper right, its
engine burning, on a rounded tile of deep space. Writes dist/icons/SIZE.png for each hicolor size.

Standard library only (the PNG files through tools/pngfile.py). Every pixel is the average of a grid of samples (4 x 4 on the small sizes,
2 x 2 on the large ones), so the edges are smooth at 48 px as well as at 512 px.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import png_bytes  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "dist", "icons")
SIZES = (48, 64, 128, 256, 512)

# The hull in tile units (-0.5..0.5), nose up; turned 45 degrees clockwise when drawn.
HULL = [(0.0, -0.40), (0.07, -0.18), (0.30, 0.24), (0.10, 0.16), (0.0, 0.24), (-0.10, 0.16), (-0.30, 0.24),
        (-0.07, -0.18)]
_rng = random.Random(5)
STARS = [(_rng.uniform(-0.45, 0.45), _rng.uniform(-0.45, 0.45), _rng.uniform(0.004, 0.012)) for _ in range(24)]


def png(size, pixels):
    return png_bytes(size, size, (pixels[y * size * 4:(y + 1) * size * 4] for y in range(size)))


def inside(poly, x, y):
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def rounded_tile(x, y, half=0.46, radius=0.12):
    dx, dy = max(abs(x) - half + radius, 0.0), max(abs(y) - half + radius, 0.0)
    return math.hypot(dx, dy) <= radius


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def sample(x, y):
    """The colour (r, g, b, a), each 0..1, at a point of the tile."""
    if not rounded_tile(x, y):
        return (0.0, 0.0, 0.0, 0.0)
    colour = blend((0.02, 0.03, 0.12), (0.16, 0.05, 0.24), min(1.0, math.hypot(x + 0.5, y + 0.5) / 1.3))
    for sx, sy, r in STARS:
        glow = max(0.0, 1.0 - math.hypot(x - sx, y - sy) / r)
        colour = blend(colour, (1.0, 0.97, 0.85), glow)
    # Into the ship's frame: nose up.
    c = math.cos(math.radians(45))
    u, v = c * x + c * y, -c * x + c * y
    flame = math.hypot(u / 0.08, (v - 0.29) / 0.12)
    if flame < 1.0:
        colour = blend(colour, blend((1.0, 0.45, 0.05), (1.0, 0.95, 0.6), 1.0 - flame), 1.0 - flame * flame)
    if inside(HULL, u, v):
        lit = 0.95 if u < 0 else 0.70  # light from the upper left
        colour = (0.82 * lit, 0.86 * lit, 0.92 * lit)
        if math.hypot(u / 0.035, (v + 0.10) / 0.08) < 1.0:
            colour = (0.35, 0.80, 1.0)
    return (*colour, 1.0)


def icon(size):
    samples = 4 if size <= 128 else 2
    pixels = bytearray()
    step = 1.0 / (size * samples)
    for py in range(size):
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for j in range(samples):
                for i in range(samples):
                    r, g, b, a = sample((px * samples + i + 0.5) * step - 0.5, (py * samples + j + 0.5) * step - 0.5)
                    total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
            alpha = total[3]
            rgb = [t / alpha if alpha > 0 else 0.0 for t in total[:3]]
            pixels.extend(max(0, min(255, round(v * 255))) for v in (*rgb, alpha / samples ** 2))
    return png(size, pixels)


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(OUT, "%d.png" % size), "wb") as f:
            f.write(icon(size))


if __name__ == "__main__":
    main()
