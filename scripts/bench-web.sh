#!/usr/bin/env bash
# make bench, the web build's part: the site's sizes, the times from page
# load to the first frame (the reader's blank text-mode screen) and to the
# main menu in headless Chromium, and the mix under Node against
# the native build (vzplay rendering the demo's 8-channel module through the
# stereo Sound Blaster, whole processes timed by hyperfine in the same run).
#
#   scripts/bench-web.sh NATIVE_BUILD
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
web=$build/web

echo
echo "== web build (docs/web.md)"
for tool in emcc node chromium hyperfine python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh web)"; exit 0; }
done
compgen -G "${VZ_WEB_DEPS_SRC:-/usr/local/src/vzine-web-deps}/libsoxr/*/debian" >/dev/null ||
  { echo "skipped: the libraries' source packages are not fetched (scripts/install-deps.sh web)"; exit 0; }
if ! "$root/scripts/build-web.sh" "$build" "$web" >"$build/web-build.log" 2>&1; then
  tail -40 "$build/web-build.log"
  exit 1
fi
site=$web/site
for file in vzine.wasm vzine.js page.js audio-worklet.js; do
  printf '%-17s %8d bytes, %7d gzipped\n' "$file" "$(stat -c %s "$site/$file")" \
    "$(gzip -9 -c "$site/$file" | wc -c)"
done
python3 -W ignore "$root/bench/web_first_frame.py" "$site" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/demo-issue/TEMA2.MOD" "$work/"
# The default conversion (soxr HQ), which the page's mix uses.
render="--device DMA-SB-Stereo --rate 22000 $work/TEMA2.MOD"
hyperfine --warmup 2 --min-runs 10 --shell=none --style basic --export-json "$work/mix.json" \
  -n native "$build/vzplay -o $work/native.wav $render" \
  -n node "node --no-experimental-fetch $web/vzplay.js -o $work/node.wav $render" \
  -n node-startup "node --no-experimental-fetch -e 0" >"$work/hyperfine.log" 2>&1 ||
  { cat "$work/hyperfine.log"; exit 1; }
python3 - "$work/mix.json" "$work/native.wav" "$work/node.wav" <<'PY'
import json, struct, sys
results = json.load(open(sys.argv[1]))["results"]
print("mix of TEMA2.MOD (43 s, 8 channels) through DMA-SB-Stereo, soxr HQ, whole process:")
# Wall time, then CPU time (user + system; Node compiles on threads of its own).
for what, t in (("wall", {r["command"]: r["mean"] for r in results}),
                ("CPU", {r["command"]: r["user"] + r["system"] for r in results})):
    mix = t["node"] - t["node-startup"]
    print("  %-4s native %.3f s, Node %.3f s (of which %.3f s Node's start): %.2fx the native"
          " time, %.2fx without Node's start" % (what, t["native"], t["node"], t["node-startup"],
                                                t["node"] / t["native"], mix / t["native"]))
def samples(path):
    data = open(path, "rb").read()
    at = data.index(b"data")
    count = struct.unpack_from("<I", data, at + 4)[0] // 2
    return struct.unpack_from("<%dh" % count, data, at + 8)
a, b = samples(sys.argv[2]), samples(sys.argv[3])
if len(a) != len(b):
    print("  the two renders DIFFER in length: %d and %d samples" % (len(a), len(b)))
else:
    differing = sum(1 for x, y in zip(a, b) if x != y)
    largest = max((abs(x - y) for x, y in zip(a, b)), default=0)
    print("  the two renders: %d of %d samples differ (%.3f %%), by at most %d (the last bit"
          " of libm in soxr's tables)" % (differing, len(a), 100.0 * differing / len(a), largest))
PY
