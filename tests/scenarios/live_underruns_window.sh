#!/usr/bin/env bash
# The reader in a real window with live sound (SDL's disk driver, which
# plays at a sound card's pace) says at its exit how often the card found
# nothing to play. A printer command that takes 1.5 s after reading the
# article holds the reader in the printer's wait, no frames are mixed, and
# the card's ring runs dry while the music plays.
set -euo pipefail
build=$1
xvfb=$2/tests/support/xvfb.sh
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
[ -d "$build/demo-issue" ] || { echo "SKIP: the demo issue was not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/demo-issue/* "$work/"
# The first article, then "Imprimir" in its options menu.
cat >"$work/input.txt" <<'SCRIPT'
wait 8000
key Enter
wait 2500
key Up
wait 400
key Up
wait 400
key Enter
wait 3000
SCRIPT

cd "$work"
status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/card.raw" VZ_INPUT="$work/input.txt" \
  VZ_PRINTER="|cat >'$work/printed.txt'; sleep 1.5" \
  timeout 60 "$xvfb" 1024x768x24 "$build/vzine" >"$work/log" 2>&1 || status=$?
if [ "$status" -ne 124 ] || [ ! -s "$work/printed.txt" ] || [ ! -s "$work/card.raw" ]; then
  echo "the reader did not play, print and end with its script (status $status):"
  cat "$work/log"
  exit 1
fi
line=$(grep -E '^vzine: [0-9]+ audio underruns \(the sound stopped for a moment\)$' "$work/log" || true)
count=${line#vzine: }
count=${count%% *}
if [ -z "$line" ] || [ "$count" -lt 1 ]; then
  echo "no underrun count at the exit after a 1.5 s stall:"
  cat "$work/log"
  exit 1
fi
# Said once, after everything else the reader printed.
if [ "$(tail -n 1 "$work/log")" != "$line" ] || [ "$(grep -c 'audio underruns' "$work/log")" -ne 1 ]; then
  echo "the underrun count is not the reader's last line, once:"
  cat "$work/log"
  exit 1
fi
echo "the reader reports $count underrun(s) at its exit"
