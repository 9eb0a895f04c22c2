#!/usr/bin/env bash
# Runs the test stages that are asked for and ends with one verdict line for
# all of them:
#
#   scripts/run-tests.sh [--jobs N] [--suite BUILD] [--asan BUILD]
#                        [--fuzz BUILD [--fuzz-seconds S] [--fuzz-grow]]
#
# --suite runs the whole ctest suite of BUILD; --asan runs it again in a
# sanitizer build (without the scenarios that drive a real X server, which
# only wait on other processes, nor real_mods, which fetches Debian packages
# at test time, nor the web page's, whose WebAssembly build the sanitizers do not
# reach, nor the package build, which compiles a tree of its own; the
# verdict names those that run and those left out); --fuzz runs every fuzz
# target for S seconds, N at a time (--fuzz-grow: merging new finds into
# the kept corpus). Every stage runs even when an earlier one fails; the
# status is 0 only when none failed.
set -uo pipefail
jobs=$(nproc) suite='' asan='' fuzz='' fuzz_seconds=10 fuzz_grow=''
while [ $# -gt 0 ]; do
  case $1 in
    --fuzz-grow) fuzz_grow=grow; shift; continue ;;
    --jobs) jobs=$2 ;;
    --suite) suite=$2 ;;
    --asan) asan=$2 ;;
    --fuzz) fuzz=$2 ;;
    --fuzz-seconds) fuzz_seconds=$2 ;;
    *) echo "run-tests.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
scripts=$(cd "$(dirname "$0")" && pwd)
failed=0
parts=()

# "P passed, F failed, S skipped (why)" of the ctest run that just ended in
# $1: counts from ctest's summary, reasons from the skipped tests' output.
ctest_summary() {
  local dir=$1 log=$2
  local total failed_n skipped reasons
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  failed_n=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log" | tail -n 1)
  skipped=$(grep -c '^[[:space:]]*[0-9]* - .* (Skipped)$' "$log")
  if [ -z "$total" ]; then
    echo "did not finish"
    return
  fi
  reasons=$(awk '
    / Skipped$/ && /^\// { getline why; n[why]++ }
    /^SKIP: / { n[substr($0, 7)]++ }
    END { for (w in n) printf "%s%d: %s", (k++ ? "; " : ""), n[w], w }
  ' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null)
  printf '%d passed, %d failed, %d skipped' "$((total - failed_n - skipped))" "$failed_n" "$skipped"
  [ "$skipped" -gt 0 ] && [ -n "$reasons" ] && printf ' (%s)' "$reasons"
  echo
}

run_ctest() {  # name, build directory, note for the verdict, extra ctest arguments...
  local name=$1 dir=$2 note=$3
  shift 3
  local log status
  log=$(mktemp)
  echo "== $name: ctest in $dir"
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" "$@") 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || failed=1
  parts+=("$name $(ctest_summary "$dir" "$log")$note")
  rm -f "$log"
}

[ -n "$suite" ] && run_ctest tests "$suite" ""
if [ -n "$asan" ]; then
  # The verdict names the scenarios (the shell-driven tests) that run under
  # the sanitizers and those left out, as ctest lists them.
  left_out='scenario\.([a-z_]*window[a-z_]*|real_mods|web_page)|package\.deb'
  scenarios() {  # ctest's selection arguments
    (cd "$asan" && ctest -N "$@") | sed -n 's/^ *Test *#[0-9]*: \(\(scenario\|package\)\.[a-z0-9_]*\)$/\1/p' |
      sed 's/^scenario\.//' | paste -sd, - | sed 's/,/, /g'
  }
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest sanitizers "$asan" \
    " (scenarios run: $(scenarios -E "$left_out"); left out: $(scenarios -R "$left_out"))" \
    -E "$left_out"
fi
if [ -n "$fuzz" ]; then
  echo "== fuzz: every target of $fuzz for ${fuzz_seconds}s, $jobs at a time"
  log=$(mktemp)
  FUZZ_JOBS=$jobs "$scripts/run-fuzz.sh" "$fuzz" "$fuzz_seconds" $fuzz_grow 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
  ok=$(grep -c '^fuzz .*: clean' "$log")
  bad=$(grep -c '^fuzz .* FAILED' "$log")
  if [ $((ok + bad)) -eq 0 ]; then
    parts+=("fuzz: no targets in $fuzz")
    failed=1
  else
    parts+=("fuzz $ok clean, $bad failed of $((ok + bad)) targets (${fuzz_seconds} s each)")
  fi
  rm -f "$log"
fi

verdict=PASSED
[ "$failed" -eq 0 ] || verdict=FAILED
summary=$(printf '%s | ' "${parts[@]}")
echo "== $verdict | ${summary% | }"
exit "$failed"
