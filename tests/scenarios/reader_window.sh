#!/usr/bin/env bash
# The reader in a real SDL window under Xvfb shows the same frame as the
# headless backend: the demo issue's picture after the fade-in. Asked to
# stop (SIGTERM) while it waits in the window, it ends through its shutdown
# with status 143, not as if the window had been closed (0).
set -euo pipefail
build=$1
xvfb=$2/tests/support/xvfb.sh
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
[ -d "$build/demo-issue" ] || { echo "SKIP: the demo issue was not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/demo-issue/* "$work/"
mkdir "$work/window" "$work/headless"
cat >"$work/input.txt" <<'SCRIPT'
wait 4000
shot reader.png
key Esc
SCRIPT

cd "$work"
VZ_HEADLESS=1 VZ_INPUT="$work/input.txt" VZ_SHOTS="$work/headless" \
  "$build/vzine" >"$work/headless.log" 2>&1
SDL_AUDIODRIVER=dummy VZ_INPUT="$work/input.txt" VZ_SHOTS="$work/window" \
  timeout 60 "$xvfb" 1024x768x24 "$build/vzine" >"$work/window.log" 2>&1 || {
  echo "the reader failed in the window:"; cat "$work/window.log"; exit 1; }

for f in headless window; do
  [ -s "$work/$f/reader.png" ] || { echo "no screenshot from the $f run"; cat "$work/$f.log"; exit 1; }
done
if ! cmp -s "$work/headless/reader.png" "$work/window/reader.png"; then
  echo "the window's frame differs from the headless frame"
  exit 1
fi
echo "window and headless frames agree"

cat >"$work/stop.sh" <<'STOP'
"$1" &
pid=$!
sleep 2
kill -TERM "$pid"
wait "$pid"
STOP
status=0
SDL_AUDIODRIVER=dummy timeout 60 "$xvfb" 1024x768x24 \
  bash "$work/stop.sh" "$build/vzine" </dev/null >"$work/stop.log" 2>&1 || status=$?
if [ "$status" -ne 143 ]; then
  echo "SIGTERM to the reader in a window: status $status, expected 143"
  cat "$work/stop.log"
  exit 1
fi
echo "SIGTERM ends the windowed reader with status 143"
