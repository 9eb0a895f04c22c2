#!/usr/bin/env python3
"""The tree's layering, checked from its #include lines.

A room is a folder of the tree; a room's internal/ folder belongs to it, and
the files directly in platform/, with platform/core/ and platform/internal/,
are the machine's core. Rules:

1. Rooms depend downwards only. The levels, lowest first:
     the machine:  platform (core) < platform/devices < platform/audio
                   < platform/dos, platform/bios < platform/host (+ sdl, web)
     the system:   mem < gfx, sound < player < app
     on top:       tools, demo, bench, fuzz, tests
   A file may include a header of its own level or a lower one, never of a
   higher one; rooms of one level do not include each other.
2. No circle of includes between rooms (a circle is a pair of rooms that
   need each other, however long the way round).
3. SDL headers only in platform/host/sdl/ (and the window tests); POSIX and
   other host headers never in the system's code (app, gfx, player, sound,
   mem): the machine is their only way to the host.

Prints every breach and exits 1 when there is one."""
import os
import re
import subprocess
import sys

MACHINE = [["platform"], ["platform/devices"], ["platform/audio"], ["platform/dos", "platform/bios"],
           ["platform/host"]]
SYSTEM = [["mem"], ["gfx", "sound"], ["player"], ["app"]]
TOP = ["tools", "demo", "bench", "fuzz", "tests", "web"]

SYSTEM_ROOMS = {"app", "gfx", "player", "sound", "mem"}
HOST_HEADERS = re.compile(r"^(unistd|fcntl|termios|signal|poll|dirent|dlfcn|pthread|syslog|pwd|"
                          r"sys/.*|netinet/.*|arpa/.*|emscripten.*|SDL.*|SDL2/.*)\.h$")
SDL_HEADER = re.compile(r"^SDL2?[/_.]|^SDL\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def room_of(path):
    """The room a file or header belongs to: its top folder, or for
    platform/ the machine's room (the core for files directly in it)."""
    parts = path.split("/")
    if parts[0] != "platform":
        return parts[0]
    if len(parts) == 2 or parts[1] in ("internal", "core"):
        return "platform"
    if parts[1] == "host":
        return "platform/host"
    return "platform/" + parts[1]


def level_of(room):
    """(ladder, level): the machine is below the system, the top above."""
    for level, rooms in enumerate(MACHINE):
        if room in rooms:
            return (0, level)
    for level, rooms in enumerate(SYSTEM):
        if room in rooms:
            return (1, level)
    if room in TOP:
        return (2, 0)
    return None


def includes(files):
    for path in files:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, start=1):
                    m = INCLUDE.match(line)
                    if m:
                        yield path, number, m.group(1) == "<", m.group(2)
        except OSError:
            continue


def circles(edges):
    """The strongly connected groups of more than one room (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], capture_output=True, text=True,
                           check=True).stdout.split()
    breaches = []
    edges = {}
    where = {}
    for path, number, system_header, header in includes(files):
        room = room_of(path)
        if system_header:
            if SDL_HEADER.search(header) and not (path.startswith("platform/host/sdl/") or
                                                  path.startswith("tests/platform/")):
                breaches.append("%s:%d includes <%s>: SDL belongs in platform/host/sdl/" %
                                (path, number, header))
            elif room in SYSTEM_ROOMS and HOST_HEADERS.match(header):
                breaches.append("%s:%d includes <%s>: the system reaches the host through "
                                "platform/ only" % (path, number, header))
            continue
        if not os.path.exists(header):
            continue  # a header beside the file, or one the build makes
        target = room_of(header)
        if target == room:
            continue
        edges.setdefault(room, set()).add(target)
        where.setdefault((room, target), "%s:%d" % (path, number))
        mine, theirs = level_of(room), level_of(target)
        if mine is None or theirs is None or mine[0] == 2:
            continue
        if theirs > mine or (theirs == mine):
            breaches.append("%s:%d includes %s: %s is %s %s" %
                            (path, number, header, target,
                             "beside" if theirs == mine else "above", room))
    for group in circles(edges):
        way = ", ".join("%s -> %s (%s)" % (a, b, where[(a, b)])
                        for a in group for b in group if (a, b) in where)
        breaches.append("include circle between %s: %s" % (" and ".join(group), way))
    for breach in breaches:
        print(breach, file=sys.stderr)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
