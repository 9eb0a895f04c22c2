#!/usr/bin/env bash
# The user guide's screenshots are what the headless reader shows on the
# demo issue: the main menu, a section menu and an article page. With
# VZ_UPDATE_SHOTS=1 the script writes them into docs/images instead of
# comparing (a reviewed change).
set -euo pipefail
build=$1 source=$2
[ -d "$build/demo-issue" ] || { echo "SKIP: the demo issue was not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/demo-issue/* "$work/"
printf '\001\007\001\007\000\000\002\001\000' >"$work/vzine.ini"  # no music
cat >"$work/input.txt" <<'SCRIPT'
wait 3000
mouse 630 470
wait 1000
shot main-menu.png
key Down
key Enter
wait 2000
shot section-menu.png
key Enter
wait 3000
shot article-page.png
key Esc
SCRIPT
(cd "$work" && VZ_HEADLESS=1 VZ_INPUT=input.txt VZ_SHOTS=. timeout 60 "$build/vzine" >run.log 2>&1) ||
  [ $? -eq 124 ] || { echo "the reader failed:"; cat "$work/run.log"; exit 1; }

status=0
for shot in main-menu section-menu article-page; do
  [ -s "$work/$shot.png" ] || { echo "no $shot.png"; cat "$work/run.log"; exit 1; }
  if [ "${VZ_UPDATE_SHOTS:-}" = 1 ]; then
    cp "$work/$shot.png" "$source/docs/images/$shot.png"
  elif ! cmp -s "$work/$shot.png" "$source/docs/images/$shot.png"; then
    echo "docs/images/$shot.png no longer shows the reader: rerun with VZ_UPDATE_SHOTS=1"
    status=1
  fi
done
[ $status -eq 0 ] && echo "the user guide's screenshots match the reader"
exit $status
