#!/usr/bin/env python3
"""The reader in a real SDL window (under Xvfb) with live sound, for a chosen
time of real time, while an input script reads articles and changes songs,
optionally with every core kept busy: how often the sound card found
nothing to play (the reader's underrun count) and how many frames it played.

The sound card is SDL's disk driver: it takes a buffer from the reader's
audio callback, writes it to a file and sleeps for the buffer's duration,
the pace and the callback contract of a real card, without its hardware.

Usage: live_audio.py BUILD_DIR SECONDS load|idle

The reader's own settings pass through (VZ_AUDIO_LEAD_MS, for one)."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "scenarios"))
from long_run import Script, round_of_reading  # noqa: E402

DEVICE_RATE = 48000
FRAME_BYTES = 4  # 16-bit stereo


def build_script(seconds):
    """Rounds of reading (every article, a drag, the next song, the volume;
    about three minutes each), cut at the first wait that reaches the time."""
    s = Script()
    s.wait(8000)  # the check screen and the background's fade-in
    while s.ms < seconds * 1000:
        round_of_reading(s)
    lines, ms = [], 0
    for line in s.lines:
        lines.append(line)
        if line.startswith("wait "):
            ms += int(line.split()[1])
            if ms >= seconds * 1000:
                break
    return lines


def busy_processes(count):
    # A bare loop per core at the normal priority: nothing but CPU.
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]


def cpu_times():
    with open("/proc/stat") as stat:
        fields = [int(v) for v in stat.readline().split()[1:]]
    idle = fields[3] + fields[4]
    return sum(fields), idle


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2])
    loaded = sys.argv[3] == "load"
    demo = os.path.join(build, "demo-issue")
    if not os.path.isfile(os.path.join(build, "vzine")) or not os.path.isdir(demo):
        print("skipped: the reader or the demo issue was not built")
        return 0
    if shutil.which("Xvfb") is None:
        print("skipped: Xvfb is not installed")
        return 0
    work = tempfile.mkdtemp(prefix="vzlive.")
    load = []
    try:
        issue = os.path.join(work, "issue")
        shutil.copytree(demo, issue)
        script = build_script(seconds)
        script_path = os.path.join(work, "script.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(script) + "\n")
        raw = os.path.join(work, "card.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw,
                   VZ_INPUT=script_path, VZ_PRINTER=os.path.join(work, "printer.txt"))
        env.pop("VZ_HEADLESS", None)
        cores = os.cpu_count() or 1
        if loaded:
            load = busy_processes(cores)
        before = cpu_times()
        start = time.monotonic()
        # A group of its own: a reader that overruns is stopped with its
        # X server.
        reader = subprocess.Popen(
            [os.path.join(HERE, "..", "tests", "support", "xvfb.sh"), "1024x768x24",
             os.path.join(build, "vzine")],
            cwd=issue, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            _, stderr = reader.communicate(timeout=seconds + 120)
        except subprocess.TimeoutExpired:
            os.killpg(reader.pid, signal.SIGKILL)
            reader.communicate()
            print("the reader did not end within %d s of its script's end" % 120)
            return 1
        wall = time.monotonic() - start
        after = cpu_times()
        total = after[0] - before[0]
        busy = 1 - (after[1] - before[1]) / total if total else 0.0
        if reader.returncode != 124 or "input script ended" not in stderr:
            print("the reader did not end with its input script (status %d):" % reader.returncode)
            print(stderr)
            return 1
        match = re.search(r"vzine: (\d+) audio underruns", stderr)
        underruns = int(match.group(1)) if match else 0
        frames = os.path.getsize(raw) // FRAME_BYTES if os.path.exists(raw) else 0
        with open("/proc/loadavg") as f:
            loadavg = f.read().split()[0]
        print("  %s: %d s of reading (%d script lines), %s" % (
            "loaded" if loaded else "idle", seconds, len(script),
            "%d busy processes, one per core" % cores if loaded else "no added load"))
        print("  machine: %d cores, %.0f %% busy during the run, load average %s at its end" % (
            cores, busy * 100, loadavg))
        print("  wall %.1f s; the card played %d frames (%.1f s at %d Hz, %.2f %% of the wall"
              " time)" % (wall, frames, frames / DEVICE_RATE, DEVICE_RATE,
                          100.0 * frames / DEVICE_RATE / wall))
        print("  underruns the reader reported: %d" % underruns)
        return 0
    finally:
        for p in load:
            p.kill()
            p.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
