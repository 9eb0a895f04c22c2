#!/usr/bin/env bash
# The reader's web page in headless Chromium against the native reader
# (tests/web/page_test.py), and the sites vzmake site writes around it
# (tests/web/site_test.py). Builds the web site first, into BUILD/web,
# reusing its objects from the last run. Skipped when emscripten or
# Chromium is not installed (scripts/install-deps.sh web).
set -euo pipefail
build=$1 source=$2
missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: the web page's test needs ${missing[*]} (scripts/install-deps.sh web)"
  exit 77
fi
[ -d "$build/demo-issue" ] || { echo "SKIP: the demo issue was not built"; exit 77; }
compgen -G "${VZ_WEB_DEPS_SRC:-/usr/local/src/vzine-web-deps}/libsoxr/*/debian" >/dev/null || {
  echo "SKIP: the web build's library sources are not fetched (scripts/install-deps.sh web)"
  exit 77
}
log=$build/web-build.log
# Two jobs of its own: ctest runs it beside the other tests.
if ! MAKEFLAGS= "$source/scripts/build-web.sh" "$build" "$build/web" 2 >"$log" 2>&1; then
  echo "the web build failed:"
  tail -40 "$log"
  exit 1
fi
node "$source/tests/web/audio_worklet_test.js" "$source/web/audio-worklet.js"
python3 -W ignore "$source/tests/web/page_test.py" "$build" "$build/web/site"
# vzmake site's pages, with this web reader in them.
exec python3 -W ignore "$source/tests/web/site_test.py" "$build" "$build/web/site"
