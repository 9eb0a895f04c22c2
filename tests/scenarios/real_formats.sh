#!/usr/bin/env bash
# STM, 669 and OKT from real music: no such files are to be had from Debian
# (the one ".stm" there is an S3M), so the MOD files of Debian game-data
# packages, fetched at test time, are rewritten in each format by modconvert
# and played through vzplay and openmpt123.
#
# Every converted file must load with its format code and status 1. Its
# playing time must agree with openmpt123's within 1% wherever the MOD
# itself uses only the timing commands this player shares with trackers
# (mod_timing_effects.py), except where the formats define the song
# differently: 669 rows run at tempo 80 here and at 78 in openmpt123, so
# 669 times must agree once scaled by 80/78; and a file shorter than the
# 2048-byte probe is refused here (status 5) while openmpt123 plays it.
# The first 10 s of one module per format are rendered by both players and
# the loudness envelopes must correlate (0.8 or more for STM and OKT, 0.5
# for 669, whose tempo drifts); both correlations are printed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/real_modules.sh"
real_prologue "$1" "$2" vzplay modconvert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fetch_mod_packages root ||
  { echo "SKIP: no package with MOD files could be downloaded"; exit 77; }
mapfile -t mods < <(find root -type f -iname '*.mod' | sort)
[ ${#mods[@]} -gt 0 ] || { echo "SKIP: the packages hold no .mod files"; exit 77; }
# What sets each format apart: its FormatCode, the factor from this player's
# playing time to openmpt123's, and the floor of the loudness correlation.
formats=(stm 669 okt)
declare -A code=([stm]=11 [669]=6 [okt]=5)
declare -A time_scale=([stm]=1 [669]=80/78 [okt]=1)
declare -A floor=([stm]=0.8 [669]=0.5 [okt]=0.8)

failed=0
compared=0
mkdir -p out
printf '%-36s %9s %9s  %s\n' module vzplay openmpt result
for mod in "${mods[@]}"; do
  name=$(basename "$mod" .mod)
  if ! "$modconvert" "$mod" out/probe.okt >/dev/null 2>&1; then
    printf '%-36s %9s %9s  %s\n' "$name.mod" - - "not a 4-channel MOD: left out"
    continue
  fi
  timing=$(python3 "$src/tests/scenarios/mod_timing_effects.py" "$mod")
  reason=${timing:+the MOD uses $timing}
  # Where the two players already part on the MOD itself (real_mods.sh
  # shows which), the conversions inherit it.
  mod_ours=$("$vzplay" --info "$mod" 2>/dev/null | sed -n 's/^PlayingTime: //p')
  mod_peer=$(openmpt_seconds "$mod")
  if [ -z "$timing" ] && ! within "$mod_ours" "$mod_peer" "$(one_percent "$mod_peer")"; then
    reason="the MOD itself plays ${mod_ours} s here, ${mod_peer} s in openmpt123"
  fi
  for ext in "${formats[@]}"; do
    file="out/$name.$ext"
    dropped=$("$modconvert" "$mod" "$file" | sed -n 's/^dropped: *//p')
    label="$name.$ext"
    if [ "$(stat -c %s "$file")" -lt 2048 ]; then
      printf '%-36s %9s %9s  %s\n' "$label" - - "shorter than the probe: refused here by design"
      continue
    fi
    info=$("$vzplay" --info "$file" 2>&1) || true
    status=$(sed -n 's/^LoadStatus: //p' <<<"$info")
    code=$(sed -n 's/^FormatCode: //p' <<<"$info")
    if [ "$status" != "1 (loaded)" ] || [ "$code" != "${code[$ext]}" ]; then
      printf '%-36s %9s %9s  %s\n' "$label" - - "FAILED: status $status, format $code"
      failed=1
      continue
    fi
    ours=$(sed -n 's/^PlayingTime: //p' <<<"$info")
    peer=$(openmpt_seconds "$file")
    if [ -n "$reason" ]; then
      printf '%-36s %9s %9s  %s\n' "$label" "$ours" "$peer" "not compared: $reason"
      continue
    fi
    expected=$(awk -v t="$ours" "BEGIN { printf \"%.3f\", t * ${time_scale[$ext]} }")
    tolerance=$(one_percent "$peer")
    compared=$((compared + 1))
    if within "$expected" "$peer" "$tolerance"; then
      note="ok"
      [ "${time_scale[$ext]}" = 1 ] || note="ok at ${time_scale[$ext]}"
      [ -n "$dropped" ] && note="$note (left out: $dropped)"
      printf '%-36s %9s %9s  %s\n' "$label" "$ours" "$peer" "$note"
    else
      printf '%-36s %9s %9s  %s\n' "$label" "$ours" "$peer" "FAILED: more than 1% apart (left out: $dropped)"
      failed=1
    fi
  done
done
echo "$compared converted modules compared"
[ "$compared" -gt 0 ] || { echo "no module could be compared"; exit 1; }

# Renders of one module in each format against openmpt123's, same rate, no
# interpolation, no volume ramping.
reference=$(printf '%s\n' "${mods[@]}" | grep -m1 'kaupunki' || true)
if [ -n "$reference" ]; then
  name=$(basename "$reference" .mod)
  for ext in "${formats[@]}"; do
    file="out/$name.$ext"
    "$vzplay" -o "ours.$ext.wav" --mono --seconds 10 "$file"
    openmpt123 --quiet --render --no-float --dither 0 --samplerate 22000 --channels 1 --filter 1 \
      --ramping 0 --end-time 10 --force "$file" >/dev/null 2>&1
    read -r waveform loudness lag < <(python3 "$src/tests/scenarios/correlate_wav.py" "ours.$ext.wav" "$file.wav" 10)
    verdict=ok
    awk -v c="$loudness" -v f="${floor[$ext]}" 'BEGIN { exit !(c >= f) }' || { verdict=FAILED; failed=1; }
    echo "render $name.$ext against openmpt123: waveform $waveform (lag $lag frames), loudness $loudness ($verdict, floor ${floor[$ext]})"
  done
fi
exit $failed
