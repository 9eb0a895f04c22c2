#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from the
# kept corpus (fuzz/corpus/<target>) so earlier finds stay regression cases.
set -euo pipefail
build=$1; seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d)
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "fuzz $name: ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
    echo "fuzz $name FAILED; artifacts in $work" >&2
    tail -n 40 "$work/log" >&2
    status=1
  else
    rm -rf "$work"
  fi
done
exit $status
