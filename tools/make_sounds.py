#!/usr/bin/env python3
"""Generates the game's sound effects as 16-bit mono 44.1 kHz WAV files in Assets/Sounds/.

Each effect is layered from a few voices (oscillators with pitch sweeps, filtered noise, inharmonic
partials), each under its own envelope, mixed, normalised and set to its level in SOUNDS. Standard
library only; a fixed seed per sound gives the same files every run.

  shot            the player's laser: a falling square-ish zap over a short noise click
  enemy_shot      lower, wobbling and rougher, so it reads as the other side's
  tiny_explosion  a hit: a crack of bright noise
  explosion       an asteroid bursting: noise falling from bright to dull over a low thump
  explosion_big   a big enemy or the ship: longer, deeper, with crackles in the rumble
  gold_pickup     a two-note chime
  ship_hit        a metallic clang with a crunch
  countdown       a clean beep
  button          a soft click
  thrust          engine noise that fades in and out (it is played over and over)
"""
import math
import os
import random
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(__file__), "..", "Assets", "Sounds")


def frames(seconds):
    return int(RATE * seconds)


def envelope(n, attack, decay_rate, release=0.004):
    """Linear attack (s), exponential decay (per second), and a short release to zero at the end."""
    a, r = max(1, frames(attack)), max(1, frames(release))
    out = []
    for i in range(n):
        v = math.exp(-decay_rate * i / RATE)
        if i < a:
            v *= i / a
        if i > n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def sweep(n, f0, f1, shape="sine", curve=2.0, vibrato=(0.0, 0.0)):
    """An oscillator gliding from f0 to f1 (exponential-ish by `curve`); shapes sine, square, saw."""
    out, phase = [], 0.0
    depth, rate = vibrato
    for i in range(n):
        t = i / n
        f = f1 + (f0 - f1) * (1 - t) ** curve
        f *= 1 + depth * math.sin(2 * math.pi * rate * i / RATE)
        phase += f / RATE
        x = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * x)
        elif shape == "square":  # softened: sine plus its third and fifth harmonics
            v = sum(math.sin(2 * math.pi * x * k) / k for k in (1, 3, 5)) * 0.8
        else:
            v = sum(math.sin(2 * math.pi * x * k) / k for k in range(1, 7)) * 0.6
        out.append(v)
    return out


def noise(n, cutoff0, cutoff1, seed):
    """White noise through a one-pole low-pass whose cutoff glides from cutoff0 to cutoff1 (Hz)."""
    rng = random.Random(seed)
    out, y = [], 0.0
    for i in range(n):
        t = i / n
        c = cutoff0 * (cutoff1 / cutoff0) ** t
        k = 1 - math.exp(-2 * math.pi * c / RATE)
        y += k * (rng.uniform(-1, 1) - y)
        out.append(y)
    return out


def partials(n, freqs, decays):
    return [sum(math.sin(2 * math.pi * f * i / RATE) * math.exp(-d * i / RATE) for f, d in zip(freqs, decays))
            for i in range(n)]


def crackles(n, count, seed):
    rng = random.Random(seed)
    out = [0.0] * n
    for _ in range(count):
        at = rng.randrange(n // 8, n * 3 // 4)
        for j in range(frames(0.006)):
            if at + j < n:
                out[at + j] += rng.uniform(-1, 1) * (1 - j / frames(0.006))
    return out


def layer(*voices):
    """Sums (gain, samples, envelope) voices, padded to the longest, and normalises the peak to 1."""
    n = max(len(s) for _, s, _ in voices)
    mix = [0.0] * n
    for gain, s, env in voices:
        for i in range(len(s)):
            mix[i] += gain * s[i] * (env[i] if env is not None else 1.0)
    peak = max(abs(v) for v in mix) or 1.0
    return [v / peak for v in mix]


def shot():
    n = frames(0.16)
    return layer((1.0, sweep(n, 1900, 380, "square", 3), envelope(n, 0.002, 18)),
                 (0.5, sweep(n, 3800, 900, "sine", 3), envelope(n, 0.001, 40)),
                 (0.35, noise(n, 9000, 2000, 1), envelope(n, 0.0005, 90)))


def enemy_shot():
    n = frames(0.24)
    return layer((1.0, sweep(n, 760, 170, "saw", 1.5, vibrato=(0.06, 32)), envelope(n, 0.004, 10)),
                 (0.4, noise(n, 3000, 600, 2), envelope(n, 0.002, 30)))


def tiny_explosion():
    n = frames(0.22)
    return layer((1.0, noise(n, 7000, 700, 3), envelope(n, 0.0005, 22)),
                 (0.5, sweep(n, 220, 60, "sine", 2), envelope(n, 0.001, 25)))


def explosion():
    n = frames(1.0)
    return layer((1.0, noise(n, 5000, 180, 4), envelope(n, 0.002, 4.5)),
                 (0.8, sweep(n, 110, 38, "sine", 2), envelope(n, 0.003, 5)),
                 (0.3, noise(n, 12000, 3000, 5), envelope(n, 0.0005, 40)))


def explosion_big():
    n = frames(2.0)
    return layer((1.0, noise(n, 3500, 90, 6), envelope(n, 0.004, 2.0)),
                 (1.0, sweep(n, 75, 24, "sine", 2), envelope(n, 0.005, 2.4)),
                 (0.35, crackles(n, 40, 7), envelope(n, 0.0, 1.5)),
                 (0.4, noise(n, 12000, 2500, 8), envelope(n, 0.0005, 25)))


def gold_pickup():
    a, b = frames(0.09), frames(0.45)
    first = partials(b, [1318.5, 2637.0, 3955.5], [14, 22, 30])
    second = partials(b, [1975.5, 3951.1, 5926.6], [9, 16, 24])
    delayed = [0.0] * a + second
    return layer((0.8, first[:b], envelope(b, 0.002, 6)), (1.0, delayed, envelope(len(delayed), a / RATE, 3)))


def ship_hit():
    n = frames(0.5)
    return layer((1.0, partials(n, [196, 523, 931, 1477], [9, 12, 16, 22]), envelope(n, 0.001, 6)),
                 (0.8, noise(n, 4000, 400, 9), envelope(n, 0.001, 16)),
                 (0.5, sweep(n, 140, 50, "square", 2), envelope(n, 0.002, 10)))


def countdown():
    n = frames(0.2)
    return layer((1.0, sweep(n, 880, 880, "sine"), envelope(n, 0.003, 6, release=0.03)),
                 (0.25, sweep(n, 1760, 1760, "sine"), envelope(n, 0.003, 12, release=0.03)))


def button():
    n = frames(0.06)
    return layer((1.0, sweep(n, 1500, 900, "sine", 2), envelope(n, 0.001, 60)),
                 (0.4, noise(n, 6000, 3000, 10), envelope(n, 0.0003, 200)))


def thrust():
    n = frames(0.6)
    return layer((1.0, noise(n, 700, 500, 11), envelope(n, 0.08, 0.5, release=0.12)),
                 (0.5, noise(n, 2500, 1800, 12), envelope(n, 0.08, 1.0, release=0.12)))


# Peak level of each effect. Effects overlap in play (a shot, its hit, the asteroid bursting and the
# engine, all at once, or the ship's clang with its explosion) and SDL_mixer sums them over the level
# music, so none is made at full scale: frequent ones sit lowest, and the loudest moments still leave
# room for the music (the level theme peaks near 0.8 and plays at 0.35 in the level scenes).
SOUNDS = {
    "shot": (shot, 0.26), "enemy_shot": (enemy_shot, 0.28), "tiny_explosion": (tiny_explosion, 0.32),
    "explosion": (explosion, 0.40), "explosion_big": (explosion_big, 0.40), "gold_pickup": (gold_pickup, 0.40),
    "ship_hit": (ship_hit, 0.30), "countdown": (countdown, 0.45), "button": (button, 0.45),
    "thrust": (thrust, 0.20),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (make, level) in SOUNDS.items():
        samples = [v * level for v in make()]
        with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    main()
