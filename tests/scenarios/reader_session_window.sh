#!/usr/bin/env bash
# A reading session through the real SDL window under Xvfb: keys and mouse
# go to the window through the X server (xdotool); the input script only
# takes the shots. The same session runs headless with the input in the
# script; every shot of the window must equal the headless one, and both
# runs must export and print the same text.
#
# Session: the main menu; a section, Esc there, its return entry; the
# three-page article paged forward and back; export; print; back to the main
# menu; the main menu dragged by its title bar; Esc.
set -euo pipefail
build=$1
xvfb=$2/tests/support/xvfb.sh
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }
[ -d "$build/demo-issue" ] || { echo "SKIP: the demo issue was not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/window" "$work/headless"
for run in window headless; do
  cp "$build"/demo-issue/* "$work/$run/"
  # No music: the session is about what the screen shows.
  printf '\001\007\001\007\000\000\002\001\000' >"$work/$run/vzine.ini"
done

# One step every 3 s of machine time from t = 6 s, each a list of X key
# names or "drag"; a shot 2.5 s after each step (and one of the main menu
# before the first).
steps=(
  "Down Return"            # s01 the section "Como ler a revista"
  "Escape"                 # s02 the same section again
  "Up Return"              # s03 its return entry: the main menu
  "Down Down Down Return"  # s04 the three-page article, page 1
  "Next"                   # s05 page 2
  "Next"                   # s06 page 3, the last
  "Prior"                  # s07 page 2 again
  "Down Down Return"       # s08 "Exporta ASCII"
  "Up Up Return"           # s09 "Imprimir"
  "Up Return"              # s10 "Menu Anterior": the main menu
  "drag"                   # s11 the main menu's corner at (200, 150)
)
first=6000
pitch=3000

script_key() {  # X key name -> input-script key name
  case $1 in
    Return) echo Enter ;; Escape) echo Esc ;; Next) echo PgDn ;; Prior) echo PgUp ;; *) echo "$1" ;;
  esac
}
# Shots and input (headless) with their times; the window run keeps only the
# waits and shots.
{
  echo "wait 3000"
  echo "mouse 630 470"
  echo "wait $((first - 3000 - 500))"
  echo "shot s00.png"
  echo "wait 500"
  for i in "${!steps[@]}"; do
    if [ "${steps[$i]}" = drag ]; then
      printf '%s\n' "mouse 20 10" "press left" "wait 100" "mouse 22 11" "wait 100" \
        "mouse 200 150" "wait 100" "release left" "wait 100" "mouse 630 470" "wait 2100"
    else
      for k in ${steps[$i]}; do echo "key $(script_key "$k")"; done
      echo "wait $((pitch - 500))"
    fi
    printf 'shot s%02d.png\n' $((i + 1))
    echo "wait 500"
  done
  echo "key Esc"
} >"$work/headless/input.txt"
{ grep -E '^(wait|shot)' "$work/headless/input.txt"; echo "wait 60000"; } >"$work/window/input.txt"

(cd "$work/headless" && VZ_HEADLESS=1 VZ_INPUT=input.txt VZ_SHOTS=. VZ_PRINTER=spool.txt \
  timeout 120 "$build/vzine" >run.log 2>&1) || {
  echo "headless run failed:"; cat "$work/headless/run.log"; exit 1; }

# The window run: the reader and, beside it, the hand on the keyboard and the
# mouse, timed from the launch.
printf '%s\n' "${steps[@]}" >"$work/window/steps.txt"
cat >"$work/window/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
build=$1 first=$2 pitch=$3
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
start=$(now_ms)
SDL_AUDIODRIVER=dummy VZ_SCALE=1 VZ_INPUT=input.txt VZ_SHOTS=. VZ_PRINTER=spool.txt \
  "$build/vzine" >run.log 2>&1 &
reader=$!
at() { while [ $(( $(now_ms) - start )) -lt "$1" ]; do sleep 0.02; done; }
wid=$(timeout 20 xdotool search --sync --name '^VZINE$' | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
at 3000
# Looked up again: SDL may have made the window again since it first
# appeared, and the first id is then gone.
wid=$(xdotool search --name '^VZINE$' | tail -n 1)
xdotool mousemove --window "$wid" 630 470
mapfile -t steps <steps.txt
for i in "${!steps[@]}"; do
  at $((first + i * pitch))
  if [ "${steps[$i]}" = drag ]; then
    xdotool mousemove --window "$wid" 20 10 mousedown 1
    sleep 0.1; xdotool mousemove --window "$wid" 22 11
    sleep 0.1; xdotool mousemove --window "$wid" 200 150
    sleep 0.1; xdotool mouseup 1
    sleep 0.1; xdotool mousemove --window "$wid" 630 470
  else
    for k in ${steps[$i]}; do xdotool key "$k"; sleep 0.1; done
  fi
done
at $((first + ${#steps[@]} * pitch + 500))
xdotool key Escape
wait "$reader"
SESSION
(cd "$work/window" && timeout 120 "$xvfb" 1024x768x24 \
  bash session.sh "$build" "$first" "$pitch") || {
  echo "the reader failed in the window:"; cat "$work/window/run.log"; exit 1; }

status=0
for shot in "$work"/headless/s*.png; do
  name=$(basename "$shot")
  cmp -s "$shot" "$work/window/$name" ||
    { echo "$name: the window's frame differs from the headless frame"; status=1; }
done
for f in velozine.exp spool.txt; do
  [ -s "$work/headless/$f" ] || { echo "the headless run wrote no $f"; status=1; }
  cmp -s "$work/headless/$f" "$work/window/$f" || { echo "$f differs between the runs"; status=1; }
done
# The session did what it says: pages turned and came back, the menu moved.
h=$work/headless
cmp -s "$h/s04.png" "$h/s05.png" && { echo "the page did not turn"; status=1; }
cmp -s "$h/s05.png" "$h/s07.png" || { echo "paging back did not show page 2 again"; status=1; }
cmp -s "$h/s01.png" "$h/s02.png" || { echo "Esc did not show the section again"; status=1; }
cmp -s "$h/s10.png" "$h/s11.png" && { echo "the drag moved nothing"; status=1; }
[ $status -eq 0 ] && echo "window and headless sessions agree ($(ls "$h"/s*.png | wc -l) frames)"
exit $status
