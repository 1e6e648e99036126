#!/usr/bin/env python3
"""Generates the game's short sound effects as 16-bit mono WAV files in Assets/Sounds/."""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "Assets", "Sounds")


def tone(freq_from, freq_to, seconds, noise=0.0, decay=4.0):
    rng = random.Random(int(freq_from * 1000 + freq_to))
    n = int(RATE * seconds)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        freq = freq_from + (freq_to - freq_from) * t
        phase += 2 * math.pi * freq / RATE
        v = (1 - noise) * math.sin(phase) + noise * rng.uniform(-1, 1)
        out.append(v * math.exp(-decay * t) * 0.6)
    return out


SOUNDS = {
    "shot": tone(1400, 500, 0.12, noise=0.1, decay=6),
    "thrust": tone(90, 70, 0.6, noise=0.6, decay=0.5),
    "tiny_explosion": tone(300, 80, 0.25, noise=0.8, decay=5),
    "explosion": tone(160, 40, 0.8, noise=0.9, decay=3),
    "gold_pickup": tone(900, 1800, 0.15, decay=3),
    "ship_hit": tone(250, 120, 0.3, noise=0.4, decay=4),
    "countdown": tone(660, 660, 0.2, decay=2),
    "enemy_shot": tone(500, 200, 0.15, noise=0.2, decay=5),
    "button": tone(1000, 1000, 0.05, decay=2),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in SOUNDS.items():
        with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    main()
