#!/usr/bin/env bash
# The layering check (scripts/check-layers.py) passes on the tree and fails,
# naming the file, on each kind of breach planted in a scratch tree.
set -euo pipefail
root=$(cd "$2" && pwd)
check=$root/scripts/check-layers.py
python3 "$check" "$root"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
plant() {  # FILE TEXT...: a scratch git tree holding the files given
  rm -rf "$scratch/tree" && mkdir -p "$scratch/tree" && cd "$scratch/tree" && git init -q .
  while [ $# -gt 0 ]; do
    mkdir -p "$(dirname "$1")" && printf '%b\n' "$2" >"$1"; shift 2
  done
  git add -A
}
fails=0
expect() {  # WHAT EXPECTED-TEXT: the check fails with that text
  if out=$(python3 "$check" "$scratch/tree" 2>&1); then
    echo "FAIL: $1 passed the check"; fails=1
  elif ! grep -q -- "$2" <<<"$out"; then
    echo "FAIL: $1: '$2' not in: $out"; fails=1
  else
    echo "ok: $1"
  fi
}

plant gfx/draw.cpp '#include "app/menu.h"' app/menu.h '#pragma once'
expect "a lower room including a higher one" "gfx/draw.cpp:1 includes app/menu.h: app is above gfx"
plant platform/devices/pic.cpp '#include "platform/host/window.h"' platform/host/window.h '#pragma once'
expect "a device including the host" "platform/host is above platform/devices"
plant gfx/a.h '#include "sound/b.h"' sound/b.h '#include "gfx/a.h"'
expect "two rooms of one level" "include circle between gfx and sound"
plant sound/out.cpp '#include <unistd.h>'
expect "a host header in the system" "sound/out.cpp:1 includes <unistd.h>"
plant platform/dos/files.cpp '#include <SDL2/SDL.h>'
expect "SDL outside the window module" "SDL belongs in platform/host/sdl/"
plant platform/x.cpp '#include <unistd.h>' platform/host/sdl/w.cpp '#include <SDL2/SDL.h>' \
      app/a.cpp '#include "gfx/g.h"' gfx/g.h '#pragma once'
if python3 "$check" "$scratch/tree"; then echo "ok: a tree by the rules passes"; else fails=1; fi
exit $fails
