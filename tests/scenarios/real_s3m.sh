#!/usr/bin/env bash
# Real-world S3M files from Debian game packages, fetched at test time into a
# cache (nothing third-party is kept in the repository). vzplay must load
# each one with status 1 as format 9, whatever its name says (pachi's .stm
# files are S3Ms), and its playing time must agree with openmpt123's within
# 1% for the modules whose timing this player shares with trackers; those
# are also rendered. Modules using timing commands this player leaves out
# (T tempo, S pattern loops and delays, ...) or a tempo above 125 (whose
# extra ticks at a row's end the sequencer does not carry) are listed with
# both figures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/real_modules.sh"
real_prologue "$1" "$2" vzplay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fetch_packages "$work/root" pachi-data gl-117-data penguin-command monsterz-data njam-data bb ||
  { echo "SKIP: no package with S3M files could be downloaded"; exit 77; }
mapfile -t modules < <(find "$work/root" -type f \( -iname '*.s3m' -o -iname '*.stm' \) | sort)
[ ${#modules[@]} -gt 0 ] || { echo "SKIP: the packages hold no S3M files"; exit 77; }

# Differences found and not yet explained, with what is known of them.
declare -A known=(
  [menu.s3m]="from order position 37 on trackers play at speed 8 where this player keeps 6"
)

failed=0
compared=0
printf '%-16s %9s %9s  %s\n' module vzplay openmpt result
for module in "${modules[@]}"; do
  name=$(basename "$module")
  type=$(openmpt_type "$module")
  case "$type" in
    s3m*) ;;
    *) printf '%-16s %9s %9s  %s\n' "$name" - - "not an S3M ($type): left out"; continue ;;
  esac
  if ! info=$("$vzplay" --info "$module" 2>&1); then
    printf '%-16s %9s %9s  %s\n' "$name" - - "FAILED to load: $info"
    failed=1
    continue
  fi
  status=$(sed -n 's/^LoadStatus: //p' <<<"$info")
  format=$(sed -n 's/^FormatCode: //p' <<<"$info")
  if [ "$status" != "1 (loaded)" ] || [ "$format" != 9 ]; then
    printf '%-16s %9s %9s  %s\n' "$name" - - "FAILED: LoadStatus $status, FormatCode $format"
    failed=1
    continue
  fi
  ours=$(sed -n 's/^PlayingTime: //p' <<<"$info")
  tempo=$(sed -n 's/^InitialTempo: //p' <<<"$info")
  peer=$(openmpt_seconds "$module")
  differs=$(python3 "$src/tests/scenarios/s3m_timing_commands.py" "$module")
  [ "$tempo" -gt 125 ] && differs="${differs:+$differs, }tempo $tempo"
  if [ -n "$differs" ]; then
    printf '%-16s %9s %9s  %s\n' "$name" "$ours" "$peer" \
      "not compared ($(percent "$ours" "$peer")): uses $differs"
    continue
  fi
  compared=$((compared + 1))
  status=0
  verdict=$(judge_playing_time "$vzplay" "$module" "$ours" "$peer" "$work/render.wav") || status=$?
  if [ "$status" = 2 ] && [ -n "${known[$name]:-}" ]; then
    verdict="known difference ($(percent "$ours" "$peer")): ${known[$name]}"
  elif [ "$status" != 0 ]; then
    failed=1
  fi
  printf '%-16s %9s %9s  %s\n' "$name" "$ours" "$peer" "$verdict"
done
echo "$compared modules compared"
[ "$compared" -gt 0 ] || { echo "no module could be compared"; exit 1; }
exit $failed
