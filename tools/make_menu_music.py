#!/usr/bin/env python3
"""Generates the menu music, a slow ambient loop, as Assets/Sounds/menu_music.ogg.

Standard library for the samples; the Ogg Vorbis encoding needs `oggenc` (Debian: vorbis-tools).
The loop is a whole number of bars, and every voice's envelope starts and ends at zero, so it loops
without a click.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050
BAR = 4.0  # seconds
OUT = os.path.join(os.path.dirname(__file__), "..", "Assets", "Sounds", "menu_music.ogg")

# A slow progression of pad chords (frequencies in Hz), one per bar.
CHORDS = [
    (110.00, 164.81, 220.00, 261.63),  # A minor
    (87.31, 130.81, 174.61, 220.00),   # F
    (98.00, 146.83, 196.00, 246.94),   # G
    (82.41, 123.47, 164.81, 196.00),   # E minor
]
# A sparse high melody over the pads: (bar, beat, frequency).
BELLS = [(0, 0, 659.26), (0, 2.5, 587.33), (1, 1, 523.25), (2, 0, 587.33), (2, 2, 659.26), (3, 1.5, 493.88)]


def samples():
    n = int(RATE * BAR * len(CHORDS))
    out = [0.0] * n
    rng = random.Random(5)
    for bar, chord in enumerate(CHORDS):
        start = int(bar * BAR * RATE)
        length = int(BAR * RATE)
        for voice, freq in enumerate(chord):
            detune = 1 + rng.uniform(-0.002, 0.002)
            for i in range(length):
                t = i / length
                env = math.sin(math.pi * t) ** 2
                ph = 2 * math.pi * freq * detune * i / RATE
                out[start + i] += 0.09 * env * (math.sin(ph) + 0.3 * math.sin(2 * ph + voice))
    for bar, beat, freq in BELLS:
        start = int((bar * BAR + beat) * RATE)
        length = int(1.6 * RATE)
        for i in range(length):
            t = i / RATE
            env = math.exp(-3.0 * t) * min(1.0, t * 200)
            out[(start + i) % n] += 0.12 * env * math.sin(2 * math.pi * freq * t)
    return out


def main():
    data = samples()
    peak = max(abs(v) for v in data) or 1.0
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "menu_music.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(32000 * 0.8 * v / peak)) for v in data))
        subprocess.run(["oggenc", "--quiet", "-q", "2", "-o", os.path.abspath(OUT), wav_path], check=True)


if __name__ == "__main__":
    main()
