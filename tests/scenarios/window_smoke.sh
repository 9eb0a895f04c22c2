#!/usr/bin/env bash
# The real SDL window under Xvfb: known patterns drawn through the card, shot
# through the SDL read-back path and compared pixel for pixel with the card's
# frame; keys and pointer from window events; closing the window ends the run.
set -euo pipefail
build=$1
xvfb=$2/tests/support/xvfb.sh
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
[ -x "$build/test_platform" ] || { echo "SKIP: test_platform was not built"; exit 77; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! VZ_WINDOW_TEST=1 SDL_AUDIODRIVER=dummy timeout 120 \
    "$xvfb" 1600x1200x24 "$build/test_platform" --gtest_filter='VideoWindow.*:VideoWindowClose.*' >"$log" 2>&1; then
  cat "$log"
  if grep -q "Xvfb failed to start" "$log"; then
    echo "SKIP: Xvfb did not start"; exit 77
  fi
  exit 1
fi
cat "$log"
# A skipped window test would prove nothing.
if grep -q "SKIPPED" "$log"; then
  echo "window tests were skipped"; exit 1
fi
grep -q "PASSED.* 7 tests" "$log" || { echo "not every window test ran"; exit 1; }
