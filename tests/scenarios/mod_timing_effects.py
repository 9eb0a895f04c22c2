#!/usr/bin/env python3
"""Lists the timing commands of a MOD file that the magazine's player treats
differently from trackers: E6x (pattern loop) and EEx (pattern delay) do
nothing there, F21..F30 set the speed rather than the tempo, F00 does not
stop the song, and a position jump past the song's length ends it (trackers
differ among themselves there). Prints nothing when the file has none of them."""
import sys

def channels_of(sig):
    if sig in (b"M.K.", b"M!K!", b"FLT4", b"4CHN"):
        return 4, 31
    if sig == b"6CHN":
        return 6, 31
    if sig in (b"8CHN", b"FLT8"):
        return 8, 31
    return 4, 15

def main(path):
    data = open(path, "rb").read()
    channels, samples = channels_of(data[1080:1084])
    header = 20 + 30 * samples
    length = data[header]
    orders = data[header + 2:header + 130]
    patterns_start = header + 130 + (4 if samples == 31 else 0)
    found = set()
    for pattern in sorted(set(orders[:length])):
        base = patterns_start + pattern * 64 * channels * 4
        for cell in range(64 * channels):
            b = data[base + 4 * cell:base + 4 * cell + 4]
            if len(b) < 4:
                continue
            effect, param = b[2] & 0x0F, b[3]
            if effect == 0xE and (param >> 4) in (0x6, 0xE) and param & 0x0F:
                found.add("E%X" % (param >> 4))
            elif effect == 0xF and (param == 0 or 0x21 <= param <= 0x30):
                found.add("F%02X" % param)
            elif effect == 0xB and param >= length:
                found.add("B%02X" % param)
    if found:
        print(" ".join(sorted(found)))

main(sys.argv[1])
