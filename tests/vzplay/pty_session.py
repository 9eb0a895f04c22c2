#!/usr/bin/env python3
"""Runs vzplay on a pseudo-terminal as a person at a terminal would: waits for
the status line, presses keys, and checks that the terminal is back in its line
mode afterwards. Prints what it saw; exits 0 when all held."""
import os, pty, re, select, sys, termios, time

def main():
    vzplay, module, keys = sys.argv[1], sys.argv[2], sys.argv[3]
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(vzplay, [vzplay, "--seconds", "30", module])
    seen = b""
    deadline = time.time() + 20
    def read_for(seconds):
        nonlocal seen
        end = time.time() + seconds
        while time.time() < end:
            r, _, _ = select.select([fd], [], [], 0.05)
            if r:
                try:
                    seen += os.read(fd, 4096)
                except OSError:
                    return False
        return True
    while b"order " not in seen and time.time() < deadline:
        if not read_for(0.1):
            break
    status_line = b"order " in seen
    for key in keys:
        os.write(fd, key.encode())
        read_for(0.3)
    # Wait for the end, reading all the while (a full terminal would stop the
    # player); the last key is pressed again each second, as a person would.
    status = None
    end = time.time() + 15
    while time.time() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        read_for(1.0)
        os.write(fd, keys[-1].encode())
    else:
        os.kill(pid, 9)
        _, status = os.waitpid(pid, 0)
    # The line discipline is back in the mode a shell expects: lines and echo.
    lflag = termios.tcgetattr(fd)[3]
    restored = bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)
    code = os.waitstatus_to_exitcode(status)
    print("status_line=%d exit=%d restored=%d" % (status_line, code, restored))
    text = seen.decode(errors="replace")
    volumes = sorted({int(v) for v in re.findall(r"vol (\d+)", text)})
    print("volumes=" + ",".join(str(v) for v in volumes))
    return 0 if status_line and code == 0 and restored else 1

if __name__ == "__main__":
    sys.exit(main())
