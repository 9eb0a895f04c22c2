#!/usr/bin/env python3
"""Correlation of two 16-bit PCM WAV files of one rate, mixed to mono, over
the length both share (or their first SECONDS). Prints two Pearson
coefficients: of the samples (at the best lag within 20 ms either way,
which is printed third, in frames), and of the loudness envelopes (RMS of
20 ms blocks), which sample-level drift from slightly different pitch
tables does not disturb. Usage: correlate_wav.py A.wav B.wav [SECONDS]"""
import math
import operator
import struct
import sys
import wave


def mono(path, seconds):
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        frames = w.readframes(w.getnframes() if seconds is None else int(rate * seconds))
    if width != 2:
        sys.exit("%s: not 16-bit PCM" % path)
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    # Summed, not averaged: a correlation does not depend on the scale.
    return [sum(values[i:i + channels]) for i in range(0, len(values), channels)], rate


def pearson(a, b):
    # One pass of sums; on whole samples every sum is an exact integer.
    n = min(len(a), len(b))
    if n == 0:
        return 0.0
    a, b = a[:n], b[:n]
    sa, sb = sum(a), sum(b)
    saa = n * sum(map(operator.mul, a, a)) - sa * sa
    sbb = n * sum(map(operator.mul, b, b)) - sb * sb
    sab = n * sum(map(operator.mul, a, b)) - sa * sb
    return sab / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else 0.0


def main(first, second, seconds=None):
    a, rate_a = mono(first, seconds)
    b, rate_b = mono(second, seconds)
    if rate_a != rate_b:
        sys.exit("rates differ: %d and %d" % (rate_a, rate_b))
    # Downsampled by 4 for the lag search, then the best lag at full rate.
    step, reach = 4, rate_a // 50
    coarse = max(range(-reach // step, reach // step + 1),
                 key=lambda lag: pearson(a[max(0, lag * step)::step], b[max(0, -lag * step)::step]))
    best = max(range(coarse * step - step, coarse * step + step + 1),
               key=lambda lag: pearson(a[max(0, lag):], b[max(0, -lag):]))
    block = rate_a // 50
    n = min(len(a), len(b)) // block

    def envelope(x):
        return [(sum(v * v for v in x[i * block:(i + 1) * block]) / block) ** 0.5 for i in range(n)]

    print("%.3f %.3f %d" % (pearson(a[max(0, best):], b[max(0, -best):]),
                            pearson(envelope(a), envelope(b)), best))


main(sys.argv[1], sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else None)
