#!/usr/bin/env python3
"""Lists the timing commands of an S3M file that the magazine's player treats
differently from trackers: T (tempo) and the S commands (pattern loop SBx,
pattern delays SEx and S6x) do nothing there, A above 48 sets the tempo and
A00 is ignored, a break's row (Cxx, xx > 0) is not used, and a jump past the
song's length ends it. Prints nothing when the played patterns have none."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    orders_n, instruments_n, patterns_n = struct.unpack_from("<HHH", data, 32)
    orders = data[96:96 + orders_n]
    pointers_at = 96 + orders_n + 2 * instruments_n
    pointers = struct.unpack_from("<%dH" % patterns_n, data, pointers_at)
    played = [o for o in orders if o < 254]
    length = len(orders)
    while length > 1 and orders[length - 1] == 255:
        length -= 1
    found = set()
    for pattern in sorted(set(played)):
        if pattern >= patterns_n or pointers[pattern] == 0:
            continue
        at = pointers[pattern] * 16
        size = struct.unpack_from("<H", data, at)[0]
        packed, i, row = data[at + 2:at + size], 0, 0
        while i < len(packed) and row < 64:
            flags = packed[i]
            i += 1
            if flags == 0:
                row += 1
                continue
            if flags & 0x20:
                i += 2
            if flags & 0x40:
                i += 1
            if flags & 0x80:
                if i + 1 >= len(packed):
                    break
                command, param = packed[i], packed[i + 1]
                i += 2
                letter = chr(ord("A") + command - 1) if 1 <= command <= 26 else "?"
                if letter == "T":
                    found.add("T")
                elif letter == "S" and (param >> 4) in (0x6, 0xB, 0xE) and param & 0x0F:
                    found.add("S%X" % (param >> 4))
                elif letter == "A" and (param == 0 or param > 48):
                    found.add("A%02X" % param)
                elif letter == "C" and param != 0:
                    found.add("Cxx")
                elif letter == "B" and param >= length:
                    found.add("B%02X" % param)
    if found:
        print(" ".join(sorted(found)))


main(sys.argv[1])
