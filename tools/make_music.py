#!/usr/bin/env python3
"""Composes the menu theme and the level theme as MIDI, renders them with FluidSynth through a General
MIDI soundfont from Debian, and encodes them as Ogg Vorbis loops in Assets/Sounds/:

  menu_theme.ogg   90 bpm, A minor, 8 bars: a warm pad, a harp arpeggio, a music-box melody
  level_theme.ogg  126 bpm, E minor, 8 bars: drums, a pumping synth bass, strings and a saw lead

Loops without a click: each piece is rendered three times over in one MIDI file and the middle
repetition is cut out at its exact sample length (both tempos give a whole number of samples per
beat), so the reverb and release tails of one pass run into the start of the next as they would
when looping.

Needs: fluidsynth, vorbis-tools (oggenc), and a soundfont in /usr/share/sounds/sf2/ (fluid-soundfont-gm
or timgm6mb-soundfont). The build never runs this; the .ogg files are committed.
Keep: python3 tools/make_music.py --keep-midi   (also writes the .mid files beside the .ogg)
"""
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TICKS = 480  # per beat
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Sounds")
SOUNDFONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
              "/usr/share/sounds/sf2/TimGM6mb.sf2"]

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def note(name):
    """'A3' -> 57."""
    pitch, octave = name[:-1], int(name[-1])
    return 12 * (octave + 1) + NOTE[pitch]


def chord(root, kind="m"):
    r = note(root)
    return [r, r + (3 if kind == "m" else 4), r + 7]


class Track:
    def __init__(self, channel, program, volume=100):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        self.events.append((0, 0, bytes([0xB0 | channel, 7, volume])))

    def add(self, beat, length, pitch, velocity=90):
        start, end = int(round(beat * TICKS)), int(round((beat + length) * TICKS))
        self.events.append((start, 2, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((end, 1, bytes([0x80 | self.channel, pitch, 0])))

    def chunk(self):
        data = bytearray()
        last = 0
        for tick, _, msg in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += varlen(tick - last) + msg
            last = tick
        data += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, (v & 0x7F) | 0x80)
        v >>= 7
    return bytes(out)


def write_midi(path, tempo, tracks):
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TICKS)
    with open(path, "wb") as f:
        f.write(header + tempo_track(tempo) + b"".join(t.chunk() for t in tracks))


def tempo_track(tempo):
    us = int(60_000_000 / tempo)
    data = b"\x00\xff\x51\x03" + us.to_bytes(3, "big") + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def menu_theme(passes):
    """Slow and spacious: Am F C G | Am F G E."""
    pad, harp, bells, bass = Track(0, 89, 80), Track(1, 46, 90), Track(2, 10, 85), Track(3, 32, 90)
    progression = [("A3", "m"), ("F3", ""), ("C4", ""), ("G3", ""), ("A3", "m"), ("F3", ""), ("G3", ""),
                   ("E3", "")]
    melody = [(0, "E5", 2), (2, "C5", 1), (3, "D5", 1), (4, "C5", 3), (8, "G5", 2), (10, "E5", 2),
              (12, "D5", 3), (16, "E5", 2), (18, "A5", 2), (20, "G5", 1.5), (21.5, "F5", 0.5), (22, "E5", 2),
              (24, "D5", 2), (26, "B4", 2), (28, "G#4", 4)]
    bar_beats = 4
    for p in range(passes):
        base = p * len(progression) * bar_beats
        for bar, (root, kind) in enumerate(progression):
            b = base + bar * bar_beats
            tones = chord(root, kind)
            for t in tones:
                pad.add(b, bar_beats, t, 60)
            bass.add(b, bar_beats, note(root) - 12, 70)
            for k, t in enumerate(tones + [tones[0] + 12, tones[1] + 12, tones[2] + 12, tones[0] + 24,
                                           tones[2] + 12]):
                harp.add(b + k * 0.5, 1.0, t + 12, 55 + 10 * (k % 2))
        for beat, n, length in melody:
            bells.add(base + beat, length, note(n), 70)
    return 90, [pad, harp, bells, bass], len(progression) * bar_beats


def level_theme(passes):
    """Driving: Em C G D | Em C D B, bass in eighths, four-on-the-floor kick."""
    bass, strings, lead, drums = Track(0, 38, 105), Track(1, 50, 70), Track(2, 81, 80), Track(9, 0, 110)
    progression = [("E2", "m"), ("C2", ""), ("G2", ""), ("D2", ""), ("E2", "m"), ("C2", ""), ("D2", ""),
                   ("B1", "")]
    riff = [0, 0, 12, 0, 7, 0, 12, 10]
    melody = [(0, "B4", 1), (1, "E5", 1), (2, "G5", 1.5), (3.5, "F#5", 0.5), (4, "E5", 2), (6, "D5", 1),
              (7, "E5", 1), (8, "D5", 1), (9, "B4", 1), (10, "G4", 2), (12, "A4", 1), (13, "B4", 1),
              (14, "D5", 2), (16, "B4", 1), (17, "E5", 1), (18, "G5", 1), (19, "B5", 1), (20, "A5", 2),
              (22, "G5", 2), (24, "F#5", 1.5), (25.5, "E5", 0.5), (26, "D5", 2), (28, "D#5", 4)]
    for p in range(passes):
        base = p * len(progression) * 4
        for bar, (root, kind) in enumerate(progression):
            b = base + bar * 4
            r = note(root)
            for k, step in enumerate(riff):
                bass.add(b + k * 0.5, 0.45, r + step, 100 if k % 2 == 0 else 80)
            for t in chord(root.replace("1", "3").replace("2", "3"), kind):
                strings.add(b, 4, t + 12, 60)
            for beat in range(4):
                drums.add(b + beat, 0.25, 36, 110)               # kick
                drums.add(b + beat + 0.5, 0.25, 42, 70)          # closed hat
                if beat % 2 == 1:
                    drums.add(b + beat, 0.25, 38, 100)           # snare
            if bar % 4 == 3:
                drums.add(b + 3.5, 0.25, 38, 80)
                drums.add(b + 3.75, 0.25, 38, 90)
        drums.add(base, 1, 49, 90)                               # crash at the top of each pass
        for beat, n, length in melody:
            lead.add(base + beat, length * 0.95, note(n), 85)
    return 126, [bass, strings, lead, drums], len(progression) * 4


def normalised(pcm, peak=0.8):
    """16-bit samples scaled so the loudest is `peak` of full scale (one gain: the loop stays seamless)."""
    count = len(pcm) // 2
    samples = struct.unpack("<%dh" % count, pcm)
    gain = peak * 32767 / max(1, max(abs(v) for v in samples))
    return struct.pack("<%dh" % count, *(max(-32768, min(32767, int(v * gain))) for v in samples))


def render(name, compose, soundfont, keep_midi):
    tempo, tracks, beats = compose(3)
    loop = beats * RATE * 60 // tempo
    assert beats * RATE * 60 % tempo == 0, "the tempo must give whole samples per loop"
    with tempfile.TemporaryDirectory() as tmp:
        midi = os.path.join(tmp, name + ".mid")
        write_midi(midi, tempo, tracks)
        rendered = os.path.join(tmp, name + "_all.wav")
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-F", rendered, soundfont, midi],
                       check=True, stdout=subprocess.DEVNULL)
        with wave.open(rendered, "rb") as w:
            channels, width = w.getnchannels(), w.getsampwidth()
            w.setpos(loop)
            middle = w.readframes(loop)
        assert width == 2, "FluidSynth writes 16-bit samples"
        middle = normalised(middle)
        cut = os.path.join(tmp, name + ".wav")
        with wave.open(cut, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(RATE)
            w.writeframes(middle)
        subprocess.run(["oggenc", "--quiet", "-q", "4", "-o", os.path.join(OUT, name + ".ogg"), cut], check=True)
        if keep_midi:
            tempo, tracks, _ = compose(1)
            write_midi(os.path.join(OUT, name + ".mid"), tempo, tracks)


def main():
    soundfont = next((s for s in SOUNDFONTS if os.path.exists(s)), None)
    if soundfont is None:
        sys.exit("no General MIDI soundfont in /usr/share/sounds/sf2/ (apt install fluid-soundfont-gm)")
    keep = "--keep-midi" in sys.argv
    render("menu_theme", menu_theme, soundfont, keep)
    render("level_theme", level_theme, soundfont, keep)


if __name__ == "__main__":
    main()
