#!/usr/bin/env python3
"""Writes the alert chime of the monitor: RIFF/WAVE, PCM, mono, 8 bits,
11025 samples per second, 66068 samples (about 6 s).

Two strikes of a three-note bell (E6, C6, G5), each note a bell tone made of
a few partials that die away. The output is the same for every run.

    tools/gen-chime/gen_chime.py data/alert_chime.wav
"""
import math
import struct
import sys

RATE = 11025
SAMPLES = 66068

# Partials of a small bell: (ratio to the note, loudness, decay per second).
PARTIALS = [(1.0, 1.0, 2.2), (2.0, 0.45, 3.5), (2.76, 0.25, 5.0), (5.4, 0.08, 9.0)]
NOTES = [1318.51, 1046.50, 783.99]  # E6, C6, G5
STRIKES = [0.0, 3.0]                # seconds
NOTE_GAP = 0.42                     # seconds between the notes of a strike
ATTACK = 0.004                      # seconds of rise, so a strike does not click


def bell(t, freq):
    if t < 0:
        return 0.0
    rise = min(1.0, t / ATTACK)
    # Partials above 5 kHz are left out: at 11025 samples per second they
    # would fold back as false tones.
    return rise * sum(level * math.exp(-decay * t) * math.sin(2 * math.pi * freq * ratio * t)
                      for ratio, level, decay in PARTIALS if freq * ratio < 5000)


def samples():
    raw = []
    for n in range(SAMPLES):
        t = n / RATE
        x = 0.0
        for start in STRIKES:
            for i, freq in enumerate(NOTES):
                x += bell(t - start - i * NOTE_GAP, freq)
        raw.append(x)
    peak = max(abs(x) for x in raw)
    fade = int(0.05 * RATE)  # the last 50 ms fade to silence
    out = bytearray()
    for n, x in enumerate(raw):
        gain = min(1.0, (SAMPLES - 1 - n) / fade)
        out.append(128 + int(round(0.85 * 127 * gain * x / peak)))
    return bytes(out)


def wave(data):
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE, 1, 8)  # PCM, mono, 8 bits
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + \
        b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: gen_chime.py OUTPUT.wav')
    with open(sys.argv[1], 'wb') as f:
        f.write(wave(samples()))


if __name__ == '__main__':
    main()
