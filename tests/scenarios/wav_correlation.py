#!/usr/bin/env python3
"""Compares two 16-bit PCM WAV renders of one module over their first
seconds, both summed to mono. Prints two correlations: of the waveforms
(after the best alignment within 9 ms at 22 kHz), and of the loudness
envelopes (RMS over 20 ms windows), which small pitch differences between
players leave intact. Usage: wav_correlation.py A.wav B.wav [SECONDS]"""
import array
import math
import sys
import wave


def mono(path, seconds):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: not 16-bit PCM")
        channels, rate = w.getnchannels(), w.getframerate()
        frames = w.readframes(int(rate * seconds))
    samples = array.array("h", frames)
    if sys.byteorder == "big":
        samples.byteswap()
    return [sum(samples[i:i + channels]) for i in range(0, len(samples) - channels + 1, channels)], rate


def correlation(a, b):
    n = min(len(a), len(b))
    if n == 0:
        return 0.0
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    saa = sum((x - ma) ** 2 for x in a)
    sbb = sum((y - mb) ** 2 for y in b)
    return sab / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else 0.0


def envelope(samples, window):
    return [math.sqrt(sum(x * x for x in samples[i:i + window]) / window)
            for i in range(0, len(samples) - window + 1, window)]


def main():
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    (a, rate), (b, _) = mono(sys.argv[1], seconds), mono(sys.argv[2], seconds)
    wave_best = max(max(correlation(a[s:], b), correlation(a, b[s:])) for s in range(0, 200, 10))
    window = rate // 50
    print(f"{wave_best:.3f} {correlation(envelope(a, window), envelope(b, window)):.3f}")


main()
