#!/usr/bin/env bash
# Real-world MOD files from Debian game-data packages, fetched at test time
# (nothing third-party is kept in the repository): vzplay must load each one
# with status 1, and its playing time must agree with openmpt123's within 1%
# for the modules whose timing commands this player shares with trackers
# (those are also rendered: a WAV as long as the playing time).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/real_modules.sh"
real_prologue "$1" "$2" vzplay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fetch_mod_packages root ||
  { echo "SKIP: no package with MOD files could be downloaded"; exit 77; }
mapfile -t mods < <(find root -type f -iname '*.mod' | sort)
[ ${#mods[@]} -gt 0 ] || { echo "SKIP: the packages hold no .mod files"; exit 77; }

failed=0
compared=0
printf '%-34s %10s %10s  %s\n' module vzplay openmpt result
for mod in "${mods[@]}"; do
  name=$(basename "$mod")
  type=$(openmpt_type "$mod")
  case "$type" in
    mod*) ;;
    *) printf '%-34s %10s %10s  %s\n' "$name" - - "not a MOD file ($type): left out"; continue ;;
  esac
  if ! info=$("$vzplay" --info "$mod" 2>&1); then
    printf '%-34s %10s %10s  %s\n' "$name" - - "FAILED to load: $info"
    failed=1
    continue
  fi
  status=$(sed -n 's/^LoadStatus: //p' <<<"$info")
  if [ "$status" != "1 (loaded)" ]; then
    printf '%-34s %10s %10s  %s\n' "$name" - - "FAILED: LoadStatus $status"
    failed=1
    continue
  fi
  ours=$(sed -n 's/^PlayingTime: //p' <<<"$info")
  peer=$(openmpt_seconds "$mod")
  differs=$(python3 "$src/tests/scenarios/mod_timing_effects.py" "$mod")
  if [ -n "$differs" ]; then
    printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "not compared: uses $differs"
    continue
  fi
  compared=$((compared + 1))
  verdict=$(judge_playing_time "$vzplay" "$mod" "$ours" "$peer" "$work/render.wav") || failed=1
  printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "$verdict"
done
echo "$compared modules compared"
[ "$compared" -gt 0 ] || { echo "no module could be compared"; exit 1; }
exit $failed
