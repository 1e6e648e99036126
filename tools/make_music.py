#!/usr/bin/env python3
"""Composes the menu theme and the level theme as MIDI, renders them with FluidSynth through a General
MIDI soundfont from Debian, and encodes them as Ogg Vorbis loops in Assets/Sounds/:

  menu_theme.ogg   91 bpm, A minor, 24 bars (63.4 s) in three sections: a warm pad, a harp, a music-box
                   melody, then a flute's, then the music box's again, varied, with strings
  level_theme.ogg  125 bpm, E minor, 48 bars (92.2 s) in six sections: drums, a pumping synth bass,
                   strings and a saw lead, with a rising arpeggio, a break without the kick, bells and a
                   second voice, so a level of a minute hears no repeat

Loops without a click: each piece is rendered three times over in one MIDI file and the middle
repetition is cut out at its exact sample length (a beat is a whole number of microseconds that gives
whole samples), so the reverb and release tails of one pass run into the start of the next as they
would when looping. The passes still differ a little (FluidSynth starts notes at its 64-sample blocks,
and the chorus sweeps at a rate of its own), so the cut's last CROSSFADE seconds fade from the middle
pass into the end of the first: the loop's last sample is then the one that came just before its
first.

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
CROSSFADE = 0.1  # seconds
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


def write_midi(path, us_per_beat, tracks):
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TICKS)
    with open(path, "wb") as f:
        f.write(header + tempo_track(us_per_beat) + b"".join(t.chunk() for t in tracks))


def tempo_track(us):
    data = b"\x00\xff\x51\x03" + us.to_bytes(3, "big") + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def sections_of(passes, sections, bar_beats=4):
    """Beat offsets of every section of every pass: [(beat, section), ...]; sections are (name, bars)."""
    starts, beat = [], 0
    for _ in range(passes):
        for name, bars in sections:
            starts.append((beat, name))
            beat += bars * bar_beats
    return starts, sum(bars for _, bars in sections) * bar_beats


def add_melody(track, base, melody, velocity, shift=0, stretch=1.0):
    for beat, n, length in melody:
        track.add(base + beat, length * stretch, note(n) + shift, velocity)


MENU_A = [("A3", "m"), ("F3", ""), ("C4", ""), ("G3", ""), ("A3", "m"), ("F3", ""), ("G3", ""), ("E3", "")]
MENU_B = [("D3", "m"), ("G3", ""), ("C4", ""), ("A3", "m"), ("F3", ""), ("D3", "m"), ("E3", ""), ("E3", "")]
MENU_BELLS = [(0, "E5", 2), (2, "C5", 1), (3, "D5", 1), (4, "C5", 3), (8, "G5", 2), (10, "E5", 2),
              (12, "D5", 3), (16, "E5", 2), (18, "A5", 2), (20, "G5", 1.5), (21.5, "F5", 0.5), (22, "E5", 2),
              (24, "D5", 2), (26, "B4", 2), (28, "G#4", 4)]
MENU_FLUTE = [(0, "F5", 3), (3, "E5", 1), (4, "D5", 2), (6, "G5", 2), (8, "E5", 4), (12, "C5", 2),
              (14, "E5", 2), (16, "A5", 3), (19, "G5", 1), (20, "F5", 2), (22, "A5", 2), (24, "G#5", 3),
              (27, "E5", 1), (28, "B4", 4)]
MENU_BELLS_VARIED = [(0, "A5", 2), (2, "E5", 1), (3, "F5", 1), (4, "E5", 2), (6, "C5", 2), (8, "G5", 1.5),
                     (9.5, "A5", 0.5), (10, "G5", 2), (12, "E5", 4), (16, "C6", 2), (18, "A5", 2),
                     (20, "B5", 1), (21, "A5", 1), (22, "G5", 2), (24, "F5", 2), (26, "D5", 1), (27, "E5", 1),
                     (28, "E5", 4)]


def menu_theme(passes):
    """Slow and spacious, 24 bars (64 s): A (Am F C G | Am F G E: harp, music-box bells), B (Dm G C Am |
    F Dm E E: a flute takes the tune over a broken-chord harp), A' (the bells varied, strings answering)."""
    pad, harp, bells, bass = Track(0, 89, 80), Track(1, 46, 90), Track(2, 10, 85), Track(3, 32, 90)
    flute, strings = Track(4, 73, 78), Track(5, 49, 70)
    bar_beats = 4
    starts, beats = sections_of(passes, [("A", 8), ("B", 8), ("A2", 8)])
    for base, section in starts:
        progression = MENU_B if section == "B" else MENU_A
        for bar, (root, kind) in enumerate(progression):
            b = base + bar * bar_beats
            tones = chord(root, kind)
            for t in tones:
                pad.add(b, bar_beats, t, 52 if section == "B" else 60)
            bass.add(b, bar_beats, note(root) - 12, 70)
            if section == "B":
                bass.add(b + 2.5, 1.5, note(root) - 5, 55)
                # Broken chords: up and back down.
                for k, t in enumerate(tones + [tones[0] + 12, tones[1] + 12, tones[0] + 12, tones[2], tones[1]]):
                    harp.add(b + k * 0.5, 1.0, t + 12, 50 + 8 * (k % 2))
            else:
                for k, t in enumerate(tones + [tones[0] + 12, tones[1] + 12, tones[2] + 12, tones[0] + 24,
                                               tones[2] + 12]):
                    harp.add(b + k * 0.5, 1.0, t + 12, 55 + 10 * (k % 2))
            if section == "A2" and bar % 2 == 1:
                for t in tones:
                    strings.add(b, bar_beats, t + 12, 48)
        if section == "A":
            add_melody(bells, base, MENU_BELLS, 70)
        elif section == "B":
            add_melody(flute, base, MENU_FLUTE, 72)
        else:
            add_melody(bells, base, MENU_BELLS_VARIED, 68)
    return 660_000, [pad, harp, bells, bass, flute, strings], beats  # 90.9 bpm


LEVEL_MAIN = [("E2", "m"), ("C2", ""), ("G2", ""), ("D2", ""), ("E2", "m"), ("C2", ""), ("D2", ""), ("B1", "")]
LEVEL_RISE = [("C2", ""), ("D2", ""), ("E2", "m"), ("E2", "m"), ("C2", ""), ("D2", ""), ("B1", ""), ("B1", "")]
LEVEL_BREAK = [("A1", "m"), ("E2", "m"), ("C2", ""), ("D2", ""), ("A1", "m"), ("E2", "m"), ("C2", ""), ("B1", "")]
LEVEL_LEAD = [(0, "B4", 1), (1, "E5", 1), (2, "G5", 1.5), (3.5, "F#5", 0.5), (4, "E5", 2), (6, "D5", 1),
              (7, "E5", 1), (8, "D5", 1), (9, "B4", 1), (10, "G4", 2), (12, "A4", 1), (13, "B4", 1),
              (14, "D5", 2), (16, "B4", 1), (17, "E5", 1), (18, "G5", 1), (19, "B5", 1), (20, "A5", 2),
              (22, "G5", 2), (24, "F#5", 1.5), (25.5, "E5", 0.5), (26, "D5", 2), (28, "D#5", 4)]
LEVEL_LEAD_RISE = [(0, "E5", 0.5), (0.5, "G5", 0.5), (1, "C6", 2), (3, "B5", 1), (4, "A5", 1), (5, "F#5", 1),
                   (6, "D5", 2), (8, "E5", 1.5), (9.5, "F#5", 0.5), (10, "G5", 1), (11, "B5", 1), (12, "E6", 3),
                   (15, "D6", 1), (16, "C6", 1), (17, "B5", 1), (18, "A5", 1), (19, "G5", 1), (20, "A5", 2),
                   (22, "F#5", 2), (24, "D#5", 2), (26, "F#5", 2), (28, "B5", 4)]
LEVEL_BELLS = [(0, "A5", 1), (2, "E5", 1), (4, "G5", 1), (6, "B5", 1), (8, "C6", 1), (10, "G5", 1),
               (12, "A5", 2), (14, "F#5", 2)]


def drum_bar(drums, b, kick=True, snare=True, hats=8, fill=False):
    for beat in range(4):
        if kick:
            drums.add(b + beat, 0.25, 36, 110)                   # kick
        if snare and beat % 2 == 1:
            drums.add(b + beat, 0.25, 38, 100)                   # snare
    step = 4 / hats
    for k in range(hats):
        if hats == 16 or k % 2 == 1:
            drums.add(b + k * step, 0.2, 42, 55 if hats == 16 else 70)  # closed hat
    if fill:
        for k, t in enumerate([3, 3.25, 3.5, 3.75]):
            drums.add(b + t, 0.25, [50, 47, 45, 38][k], 80 + 5 * k)  # toms into the next section


def level_theme(passes):
    """Driving, 48 bars (91.4 s) in six sections of 8 bars:
    intro (Em C G D | Em C D B: bass, drums, strings), theme (the saw lead), rise (C D Em Em | C D B B: the
    lead higher, an arpeggio under it), break (Am Em C D: no kick, long bass, bells), theme again (the lead
    an octave up with a second voice), rise again (the lead answered by bells, a fill back into the intro)."""
    bass, strings, lead, drums = Track(0, 38, 105), Track(1, 50, 70), Track(2, 81, 80), Track(9, 0, 110)
    arp, bells, voice2 = Track(3, 87, 60), Track(4, 11, 72), Track(5, 82, 62)
    riff = [0, 0, 12, 0, 7, 0, 12, 10]
    sections = [("intro", 8), ("theme", 8), ("rise", 8), ("break", 8), ("theme2", 8), ("rise2", 8)]
    starts, beats = sections_of(passes, sections)
    for base, section in starts:
        progression = {"rise": LEVEL_RISE, "rise2": LEVEL_RISE, "break": LEVEL_BREAK}.get(section, LEVEL_MAIN)
        for bar, (root, kind) in enumerate(progression):
            b = base + bar * 4
            r = note(root)
            if section == "break":
                bass.add(b, 1.9, r, 90)
                bass.add(b + 2, 1.9, r + (7 if bar % 2 else 12), 80)
            else:
                for k, step in enumerate(riff):
                    bass.add(b + k * 0.5, 0.45, r + step, 100 if k % 2 == 0 else 80)
            for t in chord(root.replace("1", "3").replace("2", "3"), kind):
                strings.add(b, 4, t + 12, 52 if section == "intro" else 60)
            if section in ("rise", "rise2"):
                tones = chord(root.replace("1", "4").replace("2", "4"), kind)
                for k in range(8):
                    arp.add(b + k * 0.5, 0.4, tones[k % 3] + (12 if k >= 4 else 0), 55 + 10 * (k % 2))
            last = bar == 7
            drum_bar(drums, b, kick=section != "break", snare=section not in ("intro", "break") or bar >= 6,
                     hats=16 if section in ("break", "rise2") else 8,
                     fill=last and section in ("intro", "rise", "break", "rise2"))
        drums.add(base, 1, 49, 90)                               # crash at the top of each section
        if section == "theme":
            add_melody(lead, base, LEVEL_LEAD, 85, stretch=0.95)
        elif section == "rise":
            add_melody(lead, base, LEVEL_LEAD_RISE, 82, stretch=0.95)
        elif section == "break":
            add_melody(bells, base, LEVEL_BELLS, 70)
            add_melody(bells, base + 16, LEVEL_BELLS, 64, shift=-12)
        elif section == "theme2":
            add_melody(lead, base, LEVEL_LEAD, 80, shift=12, stretch=0.95)
            add_melody(voice2, base, LEVEL_LEAD, 60, shift=-5, stretch=0.95)
        elif section == "rise2":
            add_melody(lead, base, LEVEL_LEAD_RISE[:12], 82, stretch=0.95)
            add_melody(bells, base + 16, LEVEL_BELLS, 70)
    return 480_000, [bass, strings, lead, drums, arp, bells, voice2], beats  # 125 bpm


def normalised(pcm, peak=0.77):
    """16-bit samples scaled so the loudest is `peak` of full scale (one gain: the loop stays seamless),
    with room for the encoder, whose decoded peaks stand a little higher."""
    count = len(pcm) // 2
    samples = struct.unpack("<%dh" % count, pcm)
    gain = peak * 32767 / max(1, max(abs(v) for v in samples))
    return struct.pack("<%dh" % count, *(max(-32768, min(32767, int(v * gain))) for v in samples))


def seamless(pcm, loop, channels):
    """The second pass of `pcm` (16-bit samples, two passes of `loop` frames), its end faded into the end
    of the first pass, which leads into the second pass's start without a seam."""
    samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
    fade = int(CROSSFADE * RATE)
    out = list(samples[loop * channels:2 * loop * channels])
    for i in range(fade):
        w = (i + 1) / fade
        frame = loop - fade + i
        for c in range(channels):
            k = frame * channels + c
            out[k] = int(round((1 - w) * out[k] + w * samples[k]))
    return struct.pack("<%dh" % len(out), *out)


def render(name, compose, soundfont, keep_midi):
    us_per_beat, tracks, beats = compose(3)
    assert us_per_beat * RATE % 1_000_000 == 0, "a beat must be whole samples long"
    loop = beats * us_per_beat * RATE // 1_000_000
    with tempfile.TemporaryDirectory() as tmp:
        midi = os.path.join(tmp, name + ".mid")
        write_midi(midi, us_per_beat, tracks)
        rendered = os.path.join(tmp, name + "_all.wav")
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-F", rendered, soundfont, midi],
                       check=True, stdout=subprocess.DEVNULL)
        with wave.open(rendered, "rb") as w:
            channels, width = w.getnchannels(), w.getsampwidth()
            first_two = w.readframes(2 * loop)
        assert width == 2, "FluidSynth writes 16-bit samples"
        middle = normalised(seamless(first_two, loop, channels))
        cut = os.path.join(tmp, name + ".wav")
        with wave.open(cut, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(RATE)
            w.writeframes(middle)
        subprocess.run(["oggenc", "--quiet", "-q", "3", "-o", os.path.join(OUT, name + ".ogg"), cut], check=True)
        if keep_midi:
            us_per_beat, tracks, _ = compose(1)
            write_midi(os.path.join(OUT, name + ".mid"), us_per_beat, tracks)


def main():
    soundfont = next((s for s in SOUNDFONTS if os.path.exists(s)), None)
    if soundfont is None:
        sys.exit("no General MIDI soundfont in /usr/share/sounds/sf2/ (apt install fluid-soundfont-gm)")
    keep = "--keep-midi" in sys.argv
    render("menu_theme", menu_theme, soundfont, keep)
    render("level_theme", level_theme, soundfont, keep)


if __name__ == "__main__":
    main()
