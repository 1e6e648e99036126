#!/usr/bin/env python3
"""Generates the menu pictures (main menu, hangar, level select) as RGBA PNG files in Assets/Textures/.

Standard library only; the PNG writer is the one of make_textures.py. Overlays are drawn over the 3D
scene, so they are transparent where the scene should show through.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_textures import OUT, png  # noqa: E402

CYAN = (90, 200, 255)
NAVY = (10, 18, 40)
GOLD = (255, 200, 70)


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def rounded_box_distance(x, y, w, h, r):
    """Signed distance in pixels from a rounded rect filling (0, 0, w, h); negative inside."""
    qx = abs(x + 0.5 - w / 2) - (w / 2 - r)
    qy = abs(y + 0.5 - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def vignette(w, h, strength, top_band=0.0, bottom_band=0.0):
    """Dark edges and optional dark bands at the top and bottom; clear in the middle."""
    def pixel(x, y):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
        a = strength * smooth(0.3, 0.8, math.hypot(u * 1.1, v * 1.2))
        if top_band:
            a = max(a, 0.8 * (1 - smooth(0.0, top_band, (y + 0.5) / h)))
        if bottom_band:
            a = max(a, 0.8 * smooth(1 - bottom_band, 1.0, (y + 0.5) / h))
        return (*NAVY, 255 * a)
    return pixel


def bar(w, h):
    """A full-width menu bar: a translucent band fading out toward both ends, a fine cyan line top and bottom."""
    def pixel(x, y):
        u = (x + 0.5) / w
        fade = smooth(0.0, 0.3, u) * smooth(0.0, 0.3, 1 - u)
        line = y < 2 or y >= h - 2
        if line:
            return (*CYAN, 220 * fade)
        return (NAVY[0] + 10, NAVY[1] + 20, NAVY[2] + 40, 150 * fade)
    return pixel


def panel(w, h, radius, border, fill_alpha, border_colour):
    def pixel(x, y):
        d = rounded_box_distance(x, y, w, h, radius)
        if d > 0:
            return (0, 0, 0, 0)
        if d > -border:
            return (*border_colour, 235)
        shade = 1 - 0.35 * (y + 0.5) / h
        return (NAVY[0] * shade + 8, NAVY[1] * shade + 14, NAVY[2] * shade + 30, 255 * fill_alpha)
    return pixel


def arrow(w, h, pointing_right):
    """A chevron with a soft glow."""
    def pixel(x, y):
        px = (x + 0.5) / w if pointing_right else 1 - (x + 0.5) / w
        py = (y + 0.5) / h
        # Distance to the chevron's two strokes, from (0.3, 0.15) to (0.72, 0.5) to (0.3, 0.85).
        def seg(ax, ay, bx, by):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
            return math.hypot((px - ax - t * dx) * w / h, py - ay - t * dy)
        d = min(seg(0.3, 0.15, 0.72, 0.5), seg(0.72, 0.5, 0.3, 0.85))
        core = 1 - smooth(0.05, 0.07, d)
        glow = 0.5 * (1 - smooth(0.0, 0.2, d))
        a = max(core, glow)
        c = tuple(255 * core + ch * (1 - core) for ch in CYAN)
        return (*c, 255 * a)
    return pixel


def lock(w, h):
    """A closed padlock on a dark veil that dims a locked level's picture."""
    def pixel(x, y):
        cx, cy = w / 2, h * 0.42
        s = w * 0.26
        px, py = x + 0.5 - cx, y + 0.5 - cy
        body = rounded_box_distance(px + s, py, 2 * s, 1.5 * s, s * 0.18) < 0
        ring = abs(math.hypot(px, py + 0.05 * s) - 0.62 * s) < 0.16 * s and py < 0
        keyhole = math.hypot(px, py - 0.6 * s) < 0.16 * s or (abs(px) < 0.07 * s and 0.6 * s < py < 1.05 * s)
        if body and not keyhole:
            shade = 1 - 0.3 * (py / (1.5 * s))
            return (GOLD[0] * shade, GOLD[1] * shade, GOLD[2] * shade * 0.6, 255)
        if ring:
            return (200, 200, 210, 255)
        edge = rounded_box_distance(x, y, w, h, w * 0.06)
        if edge > 0:
            return (0, 0, 0, 0)
        return (4, 6, 14, 150)
    return pixel


PICTURES = {
    "menu_vignette": (640, 360, vignette(640, 360, 0.85)),
    "menu_bar": (512, 80, bar(512, 80)),
    "menu_button": (256, 64, panel(256, 64, 14, 2, 0.78, CYAN)),
    "arrow_right": (96, 144, arrow(96, 144, True)),
    "arrow_left": (96, 144, arrow(96, 144, False)),
    "unlock_back": (512, 288, panel(512, 288, 26, 4, 0.94, GOLD)),
    "level_lock": (240, 460, lock(240, 460)),
    "hangar_overlay": (640, 360, vignette(640, 360, 0.6, top_band=0.2, bottom_band=0.2)),
    "sections_overlay": (640, 360, vignette(640, 360, 0.5, top_band=0.16, bottom_band=0.14)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (w, h, pixel) in PICTURES.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(w, h, pixel))


if __name__ == "__main__":
    main()
