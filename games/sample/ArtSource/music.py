#!/usr/bin/env python3
# The sample's music, note by note: each piece is a chord progression played as a soft pad, an
# arpeggio and a bass, written as 16-bit mono PCM at 22050 Hz. make-sound.sh adds the reverb and
# encodes it. Every piece is rendered twice over and the second pass kept (after the reverb), so
# that the sound ringing over from the end is already there at the start: the loop is seamless.
#   music.py NAME OUT.raw     NAME: title, harbour, forest, storm
import array
import math
import sys

RATE = 22050
A4 = 440.0
NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    """'C#4', 'Bb3' -> Hz."""
    letter, rest = name[0], name[1:]
    semis = NOTE[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return A4 * 2 ** ((semis + (octave - 4) * 12) / 12)


class Track:
    def __init__(self, seconds):
        self.n = int(seconds * RATE)
        self.buf = [0.0] * (2 * self.n)   # two passes
        self.length = seconds

    def add(self, start, dur, f, amp, kind):
        for rep in (0, self.length):
            self._add(start + rep, dur, f, amp, kind)

    def _add(self, start, dur, f, amp, kind):
        s0 = int(start * RATE)
        tail = {"pad": 1.2, "pluck": 1.6, "bell": 2.2, "bass": 0.4, "string": 0.6}[kind]
        count = int((dur + tail) * RATE)
        w = 2 * math.pi * f / RATE
        buf = self.buf
        end = min(len(buf), s0 + count)
        for i in range(max(0, s0), end):
            k = i - s0
            t = k / RATE
            if kind == "pad":
                # slow swell, two detuned sines and a soft octave
                env = min(1.0, t / 0.9) * (1.0 if t < dur else math.exp(-(t - dur) * 4))
                v = math.sin(w * k) + 0.6 * math.sin(w * 1.004 * k) + 0.25 * math.sin(2 * w * k)
            elif kind == "string":
                env = min(1.0, t / 0.25) * (1.0 if t < dur else math.exp(-(t - dur) * 7))
                trem = 0.75 + 0.25 * math.sin(2 * math.pi * 6 * t)
                v = trem * (math.sin(w * k) + 0.5 * math.sin(2 * w * k) + 0.33 * math.sin(3 * w * k))
            elif kind == "pluck":
                env = min(1.0, t / 0.004) * math.exp(-t * 3.2)
                v = math.sin(w * k) + 0.45 * math.exp(-t * 6) * math.sin(2 * w * k) + 0.2 * math.exp(
                    -t * 9) * math.sin(3 * w * k)
            elif kind == "bell":
                env = min(1.0, t / 0.002) * math.exp(-t * 2.2)
                v = math.sin(w * k) + 0.4 * math.exp(-t * 3) * math.sin(2.76 * w * k) + 0.2 * math.exp(
                    -t * 5) * math.sin(5.4 * w * k)
            else:  # bass
                env = min(1.0, t / 0.01) * (math.exp(-t * 2.5) if t < dur else math.exp(-dur * 2.5 - (t - dur) * 12))
                v = math.sin(w * k) + 0.3 * math.sin(2 * w * k)
            buf[i] += amp * env * v

    def pcm(self):
        peak = max(1e-9, max(abs(x) for x in self.buf))
        scale = 0.7 * 32767 / peak
        return array.array("h", (int(x * scale) for x in self.buf))


def chord(names):
    return [freq(n) for n in names.split()]


def title():
    # Dreamy and slow: a pad and a music-box arpeggio, 24 s.
    t = Track(24.0)
    prog = ["D3 F#3 A3 C#4", "B2 D3 F#3 A3", "G2 B2 D3 F#3", "A2 D3 E3 A3"]
    arps = ["D5 F#5 A5 C#6 A5 F#5", "B4 D5 F#5 A5 F#5 D5", "G4 B4 D5 F#5 D5 B4", "A4 D5 E5 A5 E5 D5"]
    for bar, (c, a) in enumerate(zip(prog, arps)):
        start = bar * 6.0
        for f in chord(c):
            t.add(start, 5.6, f, 0.10, "pad")
        for j, f in enumerate(chord(a) * 2):
            t.add(start + j * 0.5, 0.4, f, 0.16, "bell")
    return t


def harbour():
    # A bright morning: plucked arpeggios over I V vi IV in C, a walking bass, 24 s at 80 BPM.
    t = Track(24.0)
    prog = ["C3 E3 G3 C4", "G2 B2 D3 G3", "A2 C3 E3 A3", "F2 A2 C3 F3"] * 2
    beat = 0.75
    for bar, c in enumerate(prog):
        start = bar * 4 * beat
        notes = chord(c)
        for f in notes[1:]:
            t.add(start, 4 * beat - 0.1, f * 2, 0.05, "pad")
        pattern = [0, 2, 1, 3, 2, 1, 3, 2]
        for j, p in enumerate(pattern):
            t.add(start + j * beat / 2, 0.3, notes[p] * 2, 0.17, "pluck")
        t.add(start, beat * 1.5, notes[0], 0.30, "bass")
        t.add(start + 2 * beat, beat * 1.5, notes[0] * 1.5, 0.24, "bass")
    # a little tune on top in the second half
    tune = [("E5", 0), ("G5", 1), ("A5", 2), ("G5", 3), ("D5", 4), ("E5", 6), ("C5", 8), ("E5", 9),
            ("A5", 10), ("G5", 12), ("F5", 13), ("E5", 14)]
    for n, b in tune:
        t.add(12.0 + b * beat, beat * 0.9, freq(n), 0.12, "bell")
    return t


def forest():
    # Dusk among the trees: A minor, a low drone, slow bells and a pad, 28 s at 60 BPM.
    t = Track(28.0)
    prog = ["A2 E3 A3 C4", "E2 B2 E3 G3", "F2 C3 F3 A3", "G2 D3 G3 B3", "A2 E3 A3 C4", "D3 F3 A3 D4",
            "E2 B2 E3 G#3"]
    for bar, c in enumerate(prog):
        start = bar * 4.0
        notes = chord(c)
        for f in notes:
            t.add(start, 3.8, f, 0.09, "pad")
        for j, p in enumerate([3, 2, 1, 2]):
            t.add(start + j * 1.0 + 0.5, 0.8, notes[p] * 2, 0.13, "bell")
        t.add(start, 3.5, notes[0] / 2, 0.22, "bass")
    return t


def storm():
    # The storm at the lighthouse: D minor, a driving bass in eighths, trembling strings, 24 s at 120.
    t = Track(24.0)
    prog = ["D3 F3 A3", "D3 F3 A3", "Bb2 D3 F3", "Bb2 D3 F3", "G2 Bb2 D3", "G2 Bb2 D3", "A2 C#3 E3",
            "A2 C#3 E3", "D3 F3 A3", "D3 F3 A3", "Bb2 D3 F3", "A2 C#3 E3"]
    for bar, c in enumerate(prog):
        start = bar * 2.0
        notes = chord(c)
        for f in notes:
            t.add(start, 1.9, f * 2, 0.07, "string")
        for j in range(8):
            f = notes[0] / 2 if j % 4 != 3 else notes[0]
            t.add(start + j * 0.25, 0.18, f, 0.30 if j % 2 == 0 else 0.2, "bass")
        t.add(start, 0.5, notes[2] * 4, 0.08, "bell")
    return t


if __name__ == "__main__":
    name, out = sys.argv[1], sys.argv[2]
    track = {"title": title, "harbour": harbour, "forest": forest, "storm": storm}[name]()
    with open(out, "wb") as f:
        track.pcm().tofile(f)
    print(track.length)
