#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from the
# kept corpus (fuzz/corpus/<target>) so earlier finds stay regression cases.
# With a third argument "grow" (make fuzz), the inputs a run found that reach
# new code are merged into the kept corpus, minimised; the test suite replays
# that corpus in every build.
set -euo pipefail
build=$1; seconds=${2:-10}; grow=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d); log=$work.log
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$log" 2>&1; then
    echo "fuzz $name FAILED; artifacts in $work" >&2
    tail -n 40 "$log" >&2
    status=1
  else
    echo "fuzz $name: clean, $(sed -n 's/^Done \([0-9]*\) runs.*/\1 runs/p' "$log" | tail -n 1)"
    if [ "$grow" = grow ]; then
      mkdir -p "$corpus"
      before=$(find "$corpus" -type f | wc -l)
      "$target" -merge=1 -rss_limit_mb=2048 -timeout=10 "$corpus" "$work" >>"$log" 2>&1 || true
      echo "fuzz $name: corpus $before -> $(find "$corpus" -type f | wc -l) inputs"
    fi
    rm -rf "$work" "$log"
  fi
done
exit $status
