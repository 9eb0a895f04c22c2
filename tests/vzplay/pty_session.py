#!/usr/bin/env python3
"""Runs vzplay on a pseudo-terminal as a person at a terminal would, and
reports what the terminal showed.

    pty_session.py COLUMNS VZPLAY ARG... -- ACTION...

ACTIONs, in order: "wait:S" lets S seconds pass, "until:TEXT" waits (up to
20 s) until TEXT was drawn, "key:K" types K (\\e for Esc, \\r, \\x1a), "cols:N"
resizes the terminal to N columns, "stop" types Ctrl+Z and waits until the
player has stopped, "cont" continues it as fg would, "end" waits for the
exit (up to 30 s, then kills it). What the terminal got is read all the
while (a full terminal would stop the player).

Prints one "key=value" line each: exit, restored (the terminal back in its
line mode with echo at the end), stopped_mode_lines (in line mode while
stopped), resumed_raw (out of line mode again after cont), status_after_cont (status
lines drawn since), max_width (the
widest line drawn, in characters), widths (each line's width and the
terminal's columns then, as W/C), kept_status_lines (lines a newline left
on the screen that hold a status line), then each distinct line drawn, in
order, as "S:LINE"."""
import os, pty, re, select, signal, struct, sys, termios, fcntl, time

ANSI = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")
STATUS = re.compile(r"\d+:\d\d / ")  # the clock of a status line


def set_columns(fd, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))


def main():
    columns = int(sys.argv[1])
    rest = sys.argv[2:]
    split = rest.index("--")
    command, actions = rest[:split], rest[split + 1:]
    # As a shell with job control runs it: the player in a process group of
    # its own in the terminal's foreground, below a parent in the same
    # session (the kernel drops Ctrl+Z for a group without one), which
    # passes its exit status on.
    pid_read, pid_write = os.pipe()
    shell, fd = pty.fork()
    if shell == 0:
        os.close(pid_read)
        player = os.fork()
        if player == 0:
            os.setpgid(0, 0)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            os.tcsetpgrp(0, os.getpgrp())
            signal.signal(signal.SIGTTOU, signal.SIG_DFL)
            os.execv(command[0], command)
        os.write(pid_write, b"%d\n" % player)
        while True:
            _, status = os.waitpid(player, 0)
            if os.WIFEXITED(status) or os.WIFSIGNALED(status):
                os._exit(os.waitstatus_to_exitcode(status) % 256)
    os.close(pid_write)
    pid = int(os.read(pid_read, 64))
    set_columns(fd, columns)
    raw = b""
    cuts = []  # (byte offset, columns from then on)
    cuts.append((0, columns))
    exit_code = None
    report = {}
    cont_at = None

    def read_for(seconds):
        nonlocal raw
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            r, _, _ = select.select([fd], [], [], min(left, 0.05))
            if r:
                try:
                    raw += os.read(fd, 65536)
                except OSError:
                    time.sleep(min(left, 0.05))

    def state(process):
        try:
            with open("/proc/%d/stat" % process) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return "gone"

    def lflag():
        return termios.tcgetattr(fd)[3]

    for action in actions:
        name, _, value = action.partition(":")
        if name == "wait":
            read_for(float(value))
        elif name == "until":
            end = time.time() + 20
            while value.encode() not in raw and time.time() < end:
                read_for(0.05)
        elif name == "key":
            os.write(fd, value.replace("\\e", "\x1b").replace("\\r", "\r")
                     .replace("\\x1a", "\x1a").encode())
            read_for(0.15)
        elif name == "cols":
            columns = int(value)
            set_columns(fd, columns)
            os.kill(pid, signal.SIGWINCH)
            cuts.append((len(raw), columns))
            read_for(0.3)
        elif name == "stop":
            os.write(fd, b"\x1a")
            end = time.time() + 5
            while state(pid) != "T" and time.time() < end:
                read_for(0.05)
            report["stopped"] = int(state(pid) == "T")
            mode = lflag()
            report["stopped_mode_lines"] = int(bool(mode & termios.ICANON) and
                                              bool(mode & termios.ECHO))
            read_for(0.3)
        elif name == "cont":
            cont_at = len(raw)
            os.kill(pid, signal.SIGCONT)
            read_for(0.4)
            report["resumed_raw"] = int(not lflag() & termios.ICANON)
        elif name == "end":
            end = time.time() + 30
            while time.time() < end:
                done, status = os.waitpid(shell, os.WNOHANG)
                if done:
                    exit_code = os.waitstatus_to_exitcode(status)
                    break
                read_for(0.2)
            else:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(shell, 0)
                exit_code = -1
            read_for(0.1)
    if exit_code is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(shell, 0)
        exit_code = -1
    mode = lflag()
    report["restored"] = int(bool(mode & termios.ICANON) and bool(mode & termios.ECHO))
    report["exit"] = exit_code

    # Lines as the terminal draws them: each carriage return starts a line
    # again at the left, each newline keeps what is there and moves on.
    drawn, widths, kept = [], [], 0
    max_width = 0
    for i, (start, cols) in enumerate(cuts):
        stop = cuts[i + 1][0] if i + 1 < len(cuts) else len(raw)
        text = raw[start:stop].decode(errors="replace").replace("\r\n", "\n")
        for piece in re.split(r"(\r|\n)", text):
            if piece == "\n":
                if drawn and STATUS.search(drawn[-1]):
                    kept += 1
                continue
            if piece == "\r":
                continue
            line = ANSI.sub("", piece)
            if not line:
                continue
            max_width = max(max_width, len(line))
            widths.append("%d/%d" % (len(line), cols))
            if not drawn or drawn[-1] != line:
                drawn.append(line)
    report["max_width"] = max_width
    if cont_at is not None:
        report["status_after_cont"] = len(STATUS.findall(raw[cont_at:].decode(errors="replace")))
    report["kept_status_lines"] = kept
    for key in ("exit", "restored", "stopped", "stopped_mode_lines", "resumed_raw",
                "max_width", "kept_status_lines", "status_after_cont"):
        if key in report:
            print("%s=%s" % (key, report[key]))
    print("widths=" + ",".join(widths))
    for line in drawn:
        print("S:" + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
