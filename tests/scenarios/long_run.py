#!/usr/bin/env python3
"""A long headless run of the reader with music: an input script walks every
menu entry and article of the demo issue, turns pages, exports, prints, drags
the main menu, changes the song and the volume, round after round, for the
asked number of machine minutes. It checks that

- the resident size stays flat after the first minute (it is sampled when
  the shot of each machine minute appears, and printed);
- no sound is lost: the VZ_WAV capture holds the machine time of the script
  at the capture's rate;
- the last frame equals the frame of a short run that ends in the same state.

Usage: long_run.py BUILD_DIR MINUTES [--keep DIR]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import wave

# The demo issue's main menu: each entry an article, a section of articles,
# or the last one, which ends the reader (left alone here).
MAIN_MENU = ["article", ("section", 3), "article", "article", ("section", 4), "article"]

# Machine time the reader needs after a choice: the fades of an article's
# opening and closing are 30 palette steps, a page's text fades in over 7.
OPEN_MS = 2500
CLOSE_MS = 3000
STEP_MS = 400
MINUTE_MS = 60_000

# Growth of the resident size allowed after the first minute: the export
# file and the spool grow on disk, not in memory.
RSS_SLACK_KB = 512

# What the converters hold back and flush at the exit, at most (10 ms at
# 48 kHz); a lost buffer would be thousands of frames short.
TAIL_FRAMES = 480


class Script:
    """Builds the input script, keeping the machine time it takes, with a
    shot at every whole machine minute."""

    def __init__(self):
        self.lines = []
        self.ms = 0
        self.minute_shots = []

    def wait(self, ms):
        while ms > 0:
            to_minute = MINUTE_MS - self.ms % MINUTE_MS
            step = min(ms, to_minute)
            self.lines.append("wait %d" % step)
            self.ms += step
            ms -= step
            if self.ms % MINUTE_MS == 0:
                name = "minute%03d.png" % (self.ms // MINUTE_MS)
                self.lines.append("shot " + name)
                self.minute_shots.append(name)

    def key(self, name, settle=STEP_MS):
        self.lines.append("key " + name)
        self.wait(settle)

    def text(self):
        return "\n".join(self.lines) + "\n"


def read_article(s):
    """An open article: export and print from the options menu, the next
    pages, then "Menu Anterior"."""
    s.key("Down")
    s.key("Down")
    s.key("Enter", 1500)  # Exporta ASCII
    s.key("Up")
    s.key("Up")
    s.key("Enter", 1500)  # Imprimir
    for _ in range(2):
        s.key("PgDn", 1500)
    s.key("Up")
    s.key("Enter", CLOSE_MS)  # Menu Anterior


def choose(s, entry):
    for _ in range(entry - 1):
        s.key("Down")
    s.key("Enter", OPEN_MS)


def round_of_reading(s):
    for index, entry in enumerate(MAIN_MENU, start=1):
        choose(s, index)
        if entry == "article":
            read_article(s)
            continue
        articles = entry[1]
        for article in range(1, articles + 1):
            choose(s, article)
            read_article(s)
        s.key("Up")
        s.key("Enter", OPEN_MS)  # Retornar ao Menu Anterior
    # A drag of the main menu by its title bar, there and back.
    s.lines += ["mouse 100 10", "press"]
    s.wait(STEP_MS)
    s.lines.append("mouse 300 200")
    s.wait(STEP_MS)
    s.lines.append("release")
    s.wait(STEP_MS)
    s.key(">", 1000)
    s.key("-")
    s.key("+")


def build_script(minutes):
    s = Script()
    s.wait(8000)  # the check screen and the background's fade-in
    rounds = 0
    while s.ms < minutes * MINUTE_MS:
        round_of_reading(s)
        rounds += 1
    # Four songs: end every run on the same one, then on a whole minute.
    while rounds % 4:
        round_of_reading(s)
        rounds += 1
    s.wait(MINUTE_MS - s.ms % MINUTE_MS if s.ms % MINUTE_MS else 0)
    s.lines.append("shot last.png")
    return s, rounds


def sanitized(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            return any(line.startswith("VZ_SANITIZE:BOOL=ON") for line in cache)
    except OSError:
        return False


def resident_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(build, issue, work, script):
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as f:
        f.write(script.text())
    shots = os.path.join(work, "shots")
    os.makedirs(shots)
    env = dict(os.environ, VZ_HEADLESS="1", VZ_INPUT=script_path, VZ_SHOTS=shots,
               VZ_WAV=os.path.join(work, "music.wav"),
               VZ_PRINTER=os.path.join(work, "printer.txt"))
    log = open(os.path.join(work, "reader.log"), "w")
    start = time.monotonic()
    reader = subprocess.Popen([os.path.join(build, "vzine")], cwd=issue, env=env,
                              stdout=log, stderr=subprocess.STDOUT)
    rss = {}
    pending = list(script.minute_shots)
    while reader.poll() is None:
        while pending and os.path.exists(os.path.join(shots, pending[0])):
            kb = resident_kb(reader.pid)
            if kb is not None:
                rss[pending[0]] = kb
            pending.pop(0)
        time.sleep(0.002)
    log.close()
    return reader.returncode, time.monotonic() - start, rss


def wav_frames(path):
    with wave.open(path) as w:
        return w.getnframes(), w.getframerate()


def machine_seconds(log_path):
    with open(log_path) as log:
        for line in log:
            if line.startswith("machine time "):
                return float(line.split()[2])
    return 0.0


def main():
    build = os.path.abspath(sys.argv[1])
    minutes = int(sys.argv[2])
    keep = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--keep" else None
    demo = os.path.join(build, "demo-issue")
    if not os.path.isfile(os.path.join(build, "vzine")) or not os.path.isdir(demo):
        print("SKIP: the reader or the demo issue was not built")
        return 77
    work = keep or tempfile.mkdtemp(prefix="vzlongrun.")
    failures = []
    try:
        results = {}
        for name, length in (("short", 1), ("long", minutes)):
            script, rounds = build_script(length)
            run_dir = os.path.join(work, name)
            issue = os.path.join(run_dir, "issue")
            shutil.copytree(demo, issue)
            code, seconds, rss = run(build, issue, run_dir, script)
            results[name] = (script, rss)
            print("%s run: %d rounds, %.1f machine minutes in %.1f s, exit %d" %
                  (name, rounds, script.ms / MINUTE_MS, seconds, code))
            if code != 124:
                failures.append("%s run ended with exit %d (reader.log in %s)" % (name, code, run_dir))
                continue
            heard = wav_frames(os.path.join(run_dir, "music.wav"))
            machine = machine_seconds(os.path.join(run_dir, "reader.log"))
            # The capture starts with the machine: one frame for every
            # 1/rate s of machine time, then at the exit the resampler's
            # tail, a few milliseconds, flushed out.
            expected = machine * heard[1]
            if machine < script.ms / 1000 or not expected - 1 <= heard[0] <= expected + TAIL_FRAMES:
                failures.append("%s run: %d frames of sound for %.6f s of machine time (%.0f)" %
                                (name, heard[0], machine, expected))
            for what in ("velozine.exp", "../printer.txt"):
                path = os.path.join(issue, what)
                if not os.path.exists(path) or os.path.getsize(path) == 0:
                    failures.append("%s run wrote nothing to %s" % (name, what))
        script, rss = results["long"]
        print("resident size (KB) at each machine minute:",
              " ".join(str(rss.get(shot, "?")) for shot in script.minute_shots))
        settled = [rss[shot] for shot in script.minute_shots[1:] if shot in rss]
        if sanitized(build):
            # AddressSanitizer holds freed blocks back (its quarantine, up
            # to 256 MB) so that a late use of one is caught: the resident
            # size climbs by design there. Leaks it reports at the exit.
            print("resident size not judged under the sanitizers")
        elif len(settled) < len(script.minute_shots[1:]) // 2:
            failures.append("the resident size was sampled at only %d of %d minutes" %
                            (len(settled), len(script.minute_shots) - 1))
        elif max(settled) - settled[0] > RSS_SLACK_KB:
            failures.append("the resident size grew from %d KB to %d KB after the first minute" %
                            (settled[0], max(settled)))
        shots = [os.path.join(work, name, "shots", "last.png") for name in ("short", "long")]
        if all(os.path.exists(p) for p in shots):
            if open(shots[0], "rb").read() != open(shots[1], "rb").read():
                failures.append("the last frame of the long run differs from the short run's")
        else:
            failures.append("a run made no last shot")
    finally:
        if keep is None and not failures:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures and keep is None:
        print("the runs are kept in", work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
