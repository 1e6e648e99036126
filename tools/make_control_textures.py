#!/usr/bin/env python3
"""Generates the on-screen control textures (stick, fire and thrust buttons, idle and pressed) and the
calibration frame as RGBA PNG files in Assets/Textures/.

Standard library only; shares the PNG writer of make_textures.py.
"""
import math
import os

from make_textures import OUT, png

SIZE = 128


def polar(x, y, size):
    """Distance from the centre (0 to about 0.7) and angle of pixel (x, y), y up."""
    dx, dy = (x + 0.5) / size - 0.5, 0.5 - (y + 0.5) / size
    return math.hypot(dx, dy), dx, dy


def blend(under, over):
    """`over` (r, g, b, a) laid on `under` with its alpha."""
    a = over[3] / 255.0
    out_a = a + under[3] / 255.0 * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(over[i] * a + under[i] * under[3] / 255.0 * (1 - a)) / out_a for i in range(3)]
    return (*rgb, out_a * 255)


def soft(d, edge, width=0.012):
    """1 inside `edge`, 0 outside, with an anti-aliased border."""
    return max(0.0, min(1.0, (edge - d) / width + 0.5))


def ring():
    """The stick's base: a dark translucent well with a bright rim and four direction notches."""
    def pixel(x, y):
        d, dx, dy = polar(x, y, SIZE)
        base = (20, 30, 45, 110 * soft(d, 0.47))
        rim = soft(d, 0.47) * (1 - soft(d, 0.43))
        out = blend(base, (150, 200, 255, 200 * rim))
        notch = max(abs(dx), abs(dy)) > 0.36 and min(abs(dx), abs(dy)) < 0.018 and d < 0.43
        if notch:
            out = blend(out, (150, 200, 255, 170))
        return out
    return pixel


def knob(pressed):
    """The stick's knob in the middle of a frame as large as the base, so it can be dragged off centre."""
    light = (120, 230, 255) if pressed else (200, 215, 235)

    def pixel(x, y):
        d, dx, dy = polar(x, y, SIZE)
        shade = 0.75 + 0.25 * (dy - dx) / 0.22
        body = tuple(c * shade for c in light)
        out = (*body, 235 * soft(d, 0.2))
        glow = soft(d, 0.27) * (1 - soft(d, 0.2)) if pressed else 0.0
        return blend(out, (120, 230, 255, 150 * glow)) if glow > 0 else out
    return pixel


def button(colour, icon, pressed):
    """A round button with an icon; pressed, it is brighter, lit round its edge and the icon sinks."""
    face = tuple(min(255, c * (1.35 if pressed else 1.0)) for c in colour)
    sink = 0.02 if pressed else 0.0

    def pixel(x, y):
        d, dx, dy = polar(x, y, SIZE)
        out = (*[c * (0.55 + 0.45 * (0.5 + dy)) for c in face], 215 * soft(d, 0.44))
        rim = soft(d, 0.44) * (1 - soft(d, 0.405))
        out = blend(out, (255, 255, 255, (230 if pressed else 120) * rim))
        if pressed:
            out = blend(out, (255, 255, 255, 90 * soft(d, 0.49) * (1 - soft(d, 0.44))))
        if icon(dx, dy + sink):
            out = blend(out, (255, 255, 255, 240))
        return out
    return pixel


def crosshair(dx, dy):
    """Fire: a ring with four ticks and a dot."""
    d = math.hypot(dx, dy)
    on_ring = 0.17 < d < 0.2
    tick = (min(abs(dx), abs(dy)) < 0.015) and 0.1 < max(abs(dx), abs(dy)) < 0.27
    return on_ring or tick or d < 0.035


def chevrons(dx, dy):
    """Thrust: two upward chevrons."""
    for top in (0.2, 0.04):
        v = top - abs(dx) * 0.9
        if abs(dx) < 0.2 and v - 0.07 < dy < v:
            return True
    return False


def calibration_frame(width, height):
    """A frame of darkening towards the screen's edges with a thin line, clear in the middle where the
    ship flies."""
    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        edge = min(u, 1 - u, v, 1 - v)
        shade = max(0.0, 1 - edge / 0.12)
        out = (5, 10, 25, 200 * shade * shade)
        if 0.03 < edge < 0.036:
            out = blend(out, (120, 200, 255, 160))
        return out
    return pixel


TEXTURES = {
    "ctl_ring": (SIZE, SIZE, ring()),
    "ctl_knob": (SIZE, SIZE, knob(False)),
    "ctl_knob_down": (SIZE, SIZE, knob(True)),
    "ctl_fire": (SIZE, SIZE, button((200, 60, 40), crosshair, False)),
    "ctl_fire_down": (SIZE, SIZE, button((200, 60, 40), crosshair, True)),
    "ctl_thrust": (SIZE, SIZE, button((40, 110, 200), chevrons, False)),
    "ctl_thrust_down": (SIZE, SIZE, button((40, 110, 200), chevrons, True)),
    "calibration_frame": (320, 180, calibration_frame(320, 180)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (width, height, make) in TEXTURES.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(width, height, make))


if __name__ == "__main__":
    main()
