#!/usr/bin/env bash
# make bench, vzmake site's part: sites of 10, 100 and 1,000 generated issues
# (bench/programs/write_big_issue.cpp with a seed each: 20 articles of two
# pages, every other word one of some 50,000 made-up ones), each built with
# every core; the build's time, the index's size, and a one-word and a
# three-word query in headless Chromium (bench/site_query.py).
#
#   scripts/bench-site.sh NATIVE_BUILD
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
reader=$build/web/site

echo
echo "== vzmake site: 10, 100 and 1,000 issues of 20 articles of two pages (docs/site.md)"
for need in "$build/vzmake" "$build/bench_write_big_issue" "$build/demo-source/background.pcx"; do
  [ -e "$need" ] || { echo "skipped: $need is not built"; exit 0; }
done
[ -f "$reader/vzine.wasm" ] || { echo "skipped: the web reader is not built (make web)"; exit 0; }
command -v chromium >/dev/null || { echo "skipped: chromium is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

# The issues, made in parallel (not timed).
export build work
seq 1 1000 | xargs -P "$jobs" -n 50 sh -c '
  for n in "$@"; do
    "$build/bench_write_big_issue" "$work/src/$n" "$n" 58 &&
      cp "$build/demo-source/background.pcx" "$build/demo-source/pointer.pcx" "$work/src/$n/" &&
      "$build/vzmake" build "$work/src/$n" "$work/issues/ed$n" >/dev/null || exit 1
  done' sh
rm -rf "$work/src"

for count in ${VZ_SITE_COUNTS:-10 100 1000}; do
  issues=()
  for n in $(seq 1 "$count"); do issues+=("$work/issues/ed$n"); done
  start=$(date +%s.%N)
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" \
    "$build/vzmake" site --reader "$reader" "$work/site$count" "${issues[@]}" >/dev/null
  read -r wall user sys rss <"$work/time"
  index=$(du -sb "$work/site$count/search/i" | cut -f1)
  total=$(du -sb "$work/site$count" | cut -f1)
  shards=$(ls "$work/site$count/search/i" | wc -l)
  largest=$(ls -S "$work/site$count/search/i" | sed -n 1p)
  printf '%5d issues: %6.2f s (%.1f s of CPU on %d cores, %d MB at most); site %d MB, index %d MB in %d shards (largest %d KB, %d KB gzipped)\n' \
    "$count" "$wall" "$(echo "$user + $sys" | bc)" "$jobs" $((rss / 1024)) $((total / 1048576)) \
    $((index / 1048576)) "$shards" $(($(stat -c %s "$work/site$count/search/i/$largest") / 1024)) \
    $(($(gzip -6 -c "$work/site$count/search/i/$largest" | wc -c) / 1024))
  python3 -W ignore "$root/bench/site_query.py" "$work/site$count" revista "disco musica quadro"
  # Only the largest site is kept for the next round's comparison.
  [ "$count" = 1000 ] || rm -rf "$work/site$count"
done
