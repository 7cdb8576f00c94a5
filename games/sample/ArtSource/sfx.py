#!/usr/bin/env python3
# The sample's sound effects as 16-bit mono PCM at 22050 Hz (make-sound.sh encodes them). Noise
# comes from a seeded generator, so the same run gives the same sound.
#   sfx.py NAME OUT.raw     NAME: tap, advance, choice, buy, fail, beat, thunder
import array
import math
import random
import sys

RATE = 22050


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def bell(buf, start, f, amp, decay=3.0):
    s0 = int(start * RATE)
    w = 2 * math.pi * f / RATE
    for i in range(s0, len(buf)):
        t = (i - s0) / RATE
        env = min(1.0, t / 0.002) * math.exp(-t * decay)
        buf[i] += amp * env * (math.sin(w * (i - s0)) + 0.35 * math.exp(-t * 4) * math.sin(2.76 * w * (i - s0)) +
                               0.15 * math.exp(-t * 7) * math.sin(5.4 * w * (i - s0)))


def tap():
    b = buffer(0.09)
    rng = random.Random(1)
    phase = 0.0
    for i in range(len(b)):
        t = i / RATE
        f = 700 + 800 * math.exp(-t * 50)
        phase += 2 * math.pi * f / RATE
        b[i] = math.exp(-t * 55) * math.sin(phase) + (rng.uniform(-0.4, 0.4) if t < 0.004 else 0)
    return b


def advance():
    b = buffer(0.06)
    for i in range(len(b)):
        t = i / RATE
        b[i] = 0.5 * math.exp(-t * 90) * math.sin(2 * math.pi * 2200 * t) * min(1.0, t / 0.001)
    return b


def choice():
    b = buffer(1.0)
    bell(b, 0.0, 1318.5, 0.5)
    bell(b, 0.09, 1975.5, 0.4)
    return b


def buy():
    b = buffer(1.4)
    for j, f in enumerate((1046.5, 1318.5, 1568.0, 2093.0)):
        bell(b, j * 0.07, f, 0.35, decay=2.4)
    bell(b, 0.3, 3136.0, 0.15, decay=3.5)
    return b


def fail():
    b = buffer(0.5)
    for i in range(len(b)):
        t = i / RATE
        on = (t < 0.18) or (0.23 < t < 0.43)
        if not on:
            continue
        local = t if t < 0.2 else t - 0.23
        f = 110 - 20 * local
        v = sum(math.sin(2 * math.pi * f * k * t) / k for k in (1, 3, 5, 7))
        b[i] = 0.6 * v * min(1.0, local / 0.005) * min(1.0, (0.18 - local) / 0.02 if local < 0.18 else 0)
    return b


def beat():
    b = buffer(0.7)
    rng = random.Random(2)
    phase = 0.0
    for i in range(len(b)):
        t = i / RATE
        f = 45 + 75 * math.exp(-t * 18)
        phase += 2 * math.pi * f / RATE
        b[i] = math.exp(-t * 6) * math.sin(phase) * min(1.0, t / 0.002) + 0.5 * math.exp(-t * 45) * rng.uniform(-1, 1)
    return b


def thunder():
    b = buffer(4.5)
    rng = random.Random(3)
    low = mid = 0.0
    lfo_target, lfo = 1.0, 1.0
    for i in range(len(b)):
        t = i / RATE
        n = rng.uniform(-1, 1)
        low += (n - low) * 0.02      # a one-pole low pass: the rumble
        mid += (n - mid) * 0.25      # brighter: the crack
        if i % 2205 == 0:
            lfo_target = rng.uniform(0.4, 1.2)
        lfo += (lfo_target - lfo) * 0.0008
        crack = math.exp(-t * 9) * mid * 1.2
        rumble = min(1.0, t / 0.35) * math.exp(-max(0.0, t - 0.6) * 1.1) * low * 9 * lfo
        b[i] = crack + rumble
    return b


if __name__ == "__main__":
    name, out = sys.argv[1], sys.argv[2]
    buf = {"tap": tap, "advance": advance, "choice": choice, "buy": buy, "fail": fail, "beat": beat,
           "thunder": thunder}[name]()
    peak = max(1e-9, max(abs(x) for x in buf))
    with open(out, "wb") as f:
        array.array("h", (int(x / peak * 0.8 * 32767) for x in buf)).tofile(f)
