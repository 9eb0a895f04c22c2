#!/usr/bin/env python3
"""Summarises one hyperfine run of whole-process renders: seconds of music
per CPU second (user + system) for each player, and the ratio of each of
vzplay's commands (vzplay, vzplay-NAME) to each peer. Arguments: hyperfine's
JSON export, then NAME=WAV for each command in the order they ran."""
import json
import struct
import sys


def wav_seconds(path):
    """Length of a RIFF WAV file's data chunk, for any sample format."""
    with open(path, "rb") as f:
        data = f.read()
    pos, rate, frame_bytes = 12, 0, 0
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            channels, rate = struct.unpack("<HI", data[pos + 10:pos + 16])
            bits = struct.unpack("<H", data[pos + 22:pos + 24])[0]
            frame_bytes = channels * bits // 8
        elif tag == b"data":
            size = min(size, len(data) - pos - 8)
            return size / (rate * frame_bytes)
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk in " + path)


def main():
    runs = json.load(open(sys.argv[1]))["results"]
    outputs = dict(arg.split("=", 1) for arg in sys.argv[2:])
    rates, wall = {}, {}
    print("  %-11s %9s %9s %9s %12s" % ("player", "wall s", "cpu s", "music s", "x realtime"))
    for run in runs:
        name = run["command"]
        cpu = run["user"] + run["system"]
        music = wav_seconds(outputs[name])
        rates[name] = music / cpu
        wall[name] = music / run["mean"]
        print("  %-11s %9.4f %9.4f %9.2f %12.0f" % (name, run["mean"], cpu, music, rates[name]))
    # Every command named vzplay or vzplay-SOMETHING is ours; the rest are
    # the peers each of ours is compared with.
    ours = [n for n in rates if n == "vzplay" or n.startswith("vzplay-")]
    for mine in ours:
        for name, rate in rates.items():
            if name not in ours:
                print("  %s / %s = %.2f (CPU time), %.2f (wall time)"
                      % (mine, name, rates[mine] / rate, wall[mine] / wall[name]))


if __name__ == "__main__":
    main()
