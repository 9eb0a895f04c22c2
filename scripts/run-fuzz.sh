#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from the
# kept corpus (fuzz/corpus/<target>) so earlier finds stay regression cases.
# With a third argument "grow" (make fuzz), the inputs a run found that reach
# new code join the kept corpus, the fewest that do; the test suite replays
# that corpus in every build. FUZZ_JOBS targets (default 1) run side by side,
# each on its own core for the whole time; their reports follow in order.
set -euo pipefail
build=$1; seconds=${2:-10}; grow=${3:-}
jobs=${FUZZ_JOBS:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

# One target: its report lines on stdout (failures on stderr), status 1 when
# it found a fault.
fuzz_one() {
  local target=$1 name corpus work log before
  name=$(basename "$target"); name=${name#fuzz_}
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d); log=$work.log
  local seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$log" 2>&1; then
    echo "fuzz $name FAILED; artifacts in $work" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "fuzz $name: clean, $(sed -n 's/^Done \([0-9]*\) runs.*/\1 runs/p' "$log" | tail -n 1)," \
    "$(sed -n 's/^stat::average_exec_per_sec: *\([0-9]*\)/\1/p' "$log" | tail -n 1) inputs/s"
  if [ "$grow" = grow ]; then
    # New finds join the kept corpus when they reach what it does not, the
    # fewest that do (set cover); kept inputs stay, named regressions too.
    mkdir -p "$corpus"
    before=$(find "$corpus" -type f | wc -l)
    "$target" -set_cover_merge=1 -rss_limit_mb=2048 -timeout=10 "$corpus" "$work" >>"$log" 2>&1 || true
    echo "fuzz $name: corpus $before -> $(find "$corpus" -type f | wc -l) inputs"
  fi
  rm -rf "$work" "$log"
}

targets=()
for target in "$build"/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
running=0
for i in "${!targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (if fuzz_one "${targets[$i]}" >"$reports/$i.out" 2>"$reports/$i.err"; then
     echo 0 >"$reports/$i.status"
   else
     echo 1 >"$reports/$i.status"
   fi) &
  running=$((running + 1))
done
wait
status=0
for i in "${!targets[@]}"; do
  cat "$reports/$i.out"
  cat "$reports/$i.err" >&2
  [ "$(cat "$reports/$i.status")" = 0 ] || status=1
done
exit $status
