#!/usr/bin/env bash
# The reader in a real SDL window under Xvfb follows the X pointer: moved
# with xdotool to a point of the window, at window scales 1 and 2, the
# pointer is drawn where a headless run with "mouse X Y" draws it.
set -euo pipefail
build=$(cd "$1" && pwd)
xvfb=$2/tests/support/xvfb.sh
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }
[ -d "$build/demo-issue" ] || { echo "SKIP: the demo issue was not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/demo-issue/* "$work/"
x=500 y=120
cat >"$work/window.txt" <<'SCRIPT'
wait 7000
shot pointer.png
key Esc
SCRIPT
cat >"$work/headless.txt" <<SCRIPT
wait 4000
mouse $x $y
wait 3000
shot pointer.png
key Esc
SCRIPT

cd "$work"
mkdir headless
VZ_HEADLESS=1 VZ_INPUT="$work/headless.txt" VZ_SHOTS="$work/headless" \
  "$build/vzine" >"$work/headless.log" 2>&1

for scale in 1 2; do
  mkdir "window$scale"
  # Inside the X session: start the reader, wait for its window, move the
  # X pointer over the screen pixel (x, y) once the picture has faded in:
  # 4.5 s after the launch, as the reader's script counts from there (a
  # window slow to appear on a loaded machine must not push the move past
  # the shot).
  cat >"$work/session$scale.sh" <<SESSION
set -e
now_ms() { echo \$(( \$(date +%s%N) / 1000000 )); }
start=\$(now_ms)
SDL_AUDIODRIVER=dummy VZ_SCALE=$scale VZ_INPUT="$work/window.txt" VZ_SHOTS="$work/window$scale" \
  "$build/vzine" >"$work/window$scale.log" 2>&1 &
reader=\$!
timeout 20 xdotool search --sync --name '^VZINE\$' >/dev/null 2>&1 || true
while [ \$(( \$(now_ms) - start )) -lt 4500 ]; do sleep 0.02; done
# The window found first may be gone by now (SDL makes it again when the
# mode changes): the move goes to the one there now.
moved=''
for _ in \$(seq 20); do
  window=\$(xdotool search --name '^VZINE\$' 2>/dev/null | tail -n 1)
  if [ -n "\$window" ] &&
     xdotool mousemove --window "\$window" $((x * scale + scale / 2)) $((y * scale + scale / 2)) 2>/dev/null; then
    moved=1
    break
  fi
  sleep 0.1
done
[ -n "\$moved" ] || { echo "the X pointer could not be moved over the window"; exit 1; }
wait \$reader
SESSION
  timeout 90 "$xvfb" 1600x1200x24 bash "$work/session$scale.sh" || {
    echo "the reader failed in the window at scale $scale:"; cat "$work/window$scale.log"; exit 1; }
  [ -s "$work/window$scale/pointer.png" ] || {
    echo "no screenshot at scale $scale"; cat "$work/window$scale.log"; exit 1; }
  if ! cmp -s "$work/headless/pointer.png" "$work/window$scale/pointer.png"; then
    echo "at scale $scale the pointer is not where the X pointer was moved"
    exit 1
  fi
  echo "scale $scale: the pointer follows the X pointer"
done
