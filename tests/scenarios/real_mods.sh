#!/usr/bin/env bash
# Real-world MOD files from Debian game-data packages, fetched at test time
# (nothing third-party is kept in the repository): vzplay must load each one
# with status 1, and its playing time must agree with openmpt123's within 1%
# for the modules whose timing commands this player shares with trackers
# (those are also rendered: a WAV as long as the playing time).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
vzplay="$build/vzplay"
[ -x "$vzplay" ] || { echo "SKIP: $vzplay is not built"; exit 77; }
for tool in openmpt123 apt-get dpkg-deb python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
got=0
for package in circuslinux-data tecnoballz-data; do
  if timeout 180 apt-get download "$package" >"$work/apt.log" 2>&1; then
    dpkg-deb -x "$package"_*.deb root && got=1
  else
    echo "note: could not download $package"
  fi
done
[ "$got" = 1 ] || { echo "SKIP: no package with MOD files could be downloaded"; exit 77; }
mapfile -t mods < <(find root -type f -iname '*.mod' | sort)
[ ${#mods[@]} -gt 0 ] || { echo "SKIP: the packages hold no .mod files"; exit 77; }

# "mm:ss.mmm" or "h:mm:ss.mmm" in seconds.
to_seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f", s }'; }
# xmp's "1min23s" in seconds.
xmp_seconds() { sed -n 's/^Duration *: *\([0-9]*\)min\([0-9]*\)s.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }'; }
within() { awk -v a="$1" -v b="$2" -v tol="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= tol) }'; }

failed=0
compared=0
printf '%-34s %10s %10s  %s\n' module vzplay openmpt result
for mod in "${mods[@]}"; do
  name=$(basename "$mod")
  type=$(openmpt123 --info "$mod" 2>/dev/null | sed -n 's/^Type\.*: *//p')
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
  peer=$(openmpt123 --info "$mod" 2>/dev/null | sed -n 's/^Duration\.*: *//p' | to_seconds)
  differs=$(python3 "$src/tests/scenarios/mod_timing_effects.py" "$mod")
  if [ -n "$differs" ]; then
    printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "not compared: uses $differs"
    continue
  fi
  compared=$((compared + 1))
  tolerance=$(awk -v p="$peer" 'BEGIN { printf "%.3f", p / 100 }')
  if within "$ours" "$peer" "$tolerance"; then
    # And it renders: as many frames as its playing time, not all silence.
    "$vzplay" -o "$work/render.wav" "$mod"
    bytes=$(($(stat -c %s "$work/render.wav") - 44))
    expected=$(awk -v t="$ours" 'BEGIN { printf "%d", t * 50 * 440 * 4 }')
    if [ "$bytes" != "$expected" ] || cmp -s -n "$bytes" -i 44:0 "$work/render.wav" /dev/zero; then
      printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "FAILED: render of $bytes bytes ($expected expected) or silent"
      failed=1
      continue
    fi
    printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "ok, rendered"
    continue
  fi
  # Where the two trackers disagree with each other, agreeing with one of
  # them is all that can be asked.
  other=$(xmp --load-only "$mod" 2>&1 | xmp_seconds || true)
  if [ -n "$other" ] && ! within "$other" "$peer" "$tolerance" &&
     within "$ours" "$other" "$(awk -v p="$other" 'BEGIN { print p / 100 + 1 }')"; then
    printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "ok: xmp says ${other} s, openmpt123 disagrees"
    continue
  fi
  printf '%-34s %10s %10s  %s\n' "$name" "$ours" "$peer" "FAILED: more than 1% apart"
  failed=1
done
echo "$compared modules compared"
[ "$compared" -gt 0 ] || { echo "no module could be compared"; exit 1; }
exit $failed
