# Shell helpers of the scenarios that play real modules from Debian packages
# (tests/scenarios/real_*.sh), sourced by them. Nothing third-party is kept
# in the repository: the packages are fetched at test time.

# real_prologue BUILD SRC PROGRAM...: the scenarios' common start. Sets
# build and src to the absolute build and source directories and, for each
# PROGRAM, a variable of that name holding its path in the build; ends the
# scenario as skipped (77) when a program is not built or a tool every one
# of them needs (openmpt123, apt-get, dpkg-deb, python3) is not installed.
real_prologue() {
  build=$(cd "$1" && pwd)
  src=$(cd "$2" && pwd)
  shift 2
  local program tool
  for program in "$@"; do
    [ -x "$build/$program" ] || { echo "SKIP: $build/$program is not built"; exit 77; }
    printf -v "$program" '%s' "$build/$program"
  done
  for tool in openmpt123 apt-get dpkg-deb python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# fetch_packages DEST PACKAGE...: unpacks each package below DEST. A .deb is
# downloaded once into a cache kept between runs (VZ_TEST_CACHE, else
# ~/.cache/vzine) and taken from there afterwards; a package that cannot be
# had is noted and passed over. Status 0 when at least one was unpacked.
fetch_packages() {
  local dest package deb got=1
  dest=$(mkdir -p "$1" && cd "$1" && pwd)
  shift
  local cache=${VZ_TEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vzine}/debs
  mkdir -p "$cache"
  for package in "$@"; do
    deb=$(ls "$cache/$package"_*.deb 2>/dev/null | head -n 1)
    if [ -z "$deb" ]; then
      if ! (cd "$cache" && timeout 180 apt-get download "$package" >"$dest/apt.log" 2>&1); then
        echo "note: could not download $package"
        continue
      fi
      deb=$(ls "$cache/$package"_*.deb | head -n 1)
    fi
    dpkg-deb -x "$deb" "$dest" && got=0
  done
  return $got
}

# fetch_mod_packages DEST: the game-data packages whose MOD files the MOD
# scenarios play (real_mods.sh) and convert (real_formats.sh).
fetch_mod_packages() { fetch_packages "$1" circuslinux-data tecnoballz-data; }

# "mm:ss.mmm" or "h:mm:ss.mmm" on stdin in seconds.
to_seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f", s }'; }
# xmp's "1min23s" on stdin in seconds.
xmp_seconds() { sed -n 's/^Duration *: *\([0-9]*\)min\([0-9]*\)s.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }'; }
# within A B TOLERANCE: |A - B| <= TOLERANCE.
within() { awk -v a="$1" -v b="$2" -v tol="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= tol) }'; }
# percent A B: how far A lies from B, as "+1.2%".
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f%%", (a - b) * 100 / b }'; }
# One percent of $1, the tolerance of a playing time.
one_percent() { awk -v p="$1" 'BEGIN { printf "%.3f", p / 100 }'; }
# The playing time openmpt123 gives FILE, in seconds.
openmpt_seconds() { openmpt123 --info "$1" 2>/dev/null | sed -n 's/^Duration\.*: *//p' | to_seconds; }
# The module type openmpt123 gives FILE ("mod", "s3m", ...).
openmpt_type() { openmpt123 --info "$1" 2>/dev/null | sed -n 's/^Type\.*: *//p'; }

# xmp_sides_with OURS PEER TOLERANCE FILE: where the two trackers disagree
# with each other by more than TOLERANCE, agreeing with xmp (within 1% and
# a second, as xmp counts whole seconds) is all that can be asked. Prints
# xmp's time when that is so.
xmp_sides_with() {
  local ours=$1 peer=$2 tolerance=$3 file=$4 other
  other=$(xmp --load-only "$file" 2>&1 | xmp_seconds || true)
  [ -n "$other" ] && ! within "$other" "$peer" "$tolerance" &&
    within "$ours" "$other" "$(awk -v p="$other" 'BEGIN { print p / 100 + 1 }')" &&
    echo "$other"
}

# render_is_whole VZPLAY FILE SECONDS WAV: vzplay -o renders FILE as a WAV
# of as many frames as its playing time (whole 50 Hz ticks at 22,000 Hz,
# 16-bit stereo) and not all silence. Prints the byte counts when not.
render_is_whole() {
  local vzplay=$1 file=$2 seconds=$3 wav=$4 bytes expected
  "$vzplay" -o "$wav" "$file" || { echo "vzplay -o failed"; return 1; }
  bytes=$(($(stat -c %s "$wav") - 44))
  expected=$(awk -v t="$seconds" 'BEGIN { printf "%d", int(t * 50 + 0.5) * 440 * 4 }')
  if [ "$bytes" != "$expected" ] || cmp -s -n "$bytes" -i 44:0 "$wav" /dev/zero; then
    echo "render of $bytes bytes ($expected expected) or silent"
    return 1
  fi
}

# judge_playing_time VZPLAY FILE OURS PEER WAV: prints the verdict on
# vzplay's playing time OURS for FILE against openmpt123's PEER. Within 1%,
# the file must also render whole (into WAV); where the two trackers
# disagree, agreeing with xmp is enough. Status 0 when that holds, 1 for a
# render that failed, 2 when the times lie apart.
judge_playing_time() {
  local vzplay=$1 file=$2 ours=$3 peer=$4 wav=$5 tolerance fault other
  tolerance=$(one_percent "$peer")
  if within "$ours" "$peer" "$tolerance"; then
    if ! fault=$(render_is_whole "$vzplay" "$file" "$ours" "$wav"); then
      echo "FAILED: $fault"
      return 1
    fi
    echo "ok ($(percent "$ours" "$peer")), rendered"
    return 0
  fi
  if other=$(xmp_sides_with "$ours" "$peer" "$tolerance" "$file"); then
    echo "ok: xmp says ${other} s, openmpt123 disagrees"
    return 0
  fi
  echo "FAILED: more than 1% apart ($(percent "$ours" "$peer"))"
  return 2
}
