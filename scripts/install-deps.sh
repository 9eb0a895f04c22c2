#!/usr/bin/env bash
# Installs the Debian packages a front-door target needs: one list per
# purpose below, each target taking its own list and the run list.
#
#   scripts/install-deps.sh run|test|bench|lint|web
#
# Nothing is printed when everything is there. Otherwise one line says what
# is missing and for what; as root the packages are installed, otherwise the
# one command to run is printed and the script fails (status 1) before
# anything is built.
set -euo pipefail

# make run: build the reader and open the demo issue.
run_packages=(
  g++ make cmake pkg-config          # compiler and build
  libsdl2-dev                        # window, audio and input
  libpng-dev                         # screenshots
  zlib1g-dev                         # reading the compressed console fonts
  console-setup-linux fonts-spleen   # console fonts the reader's faces come from
  libsoxr-dev                        # the sound mix's resampler
  libadplug-dev                      # the AdLib card's OPL2
)

# make test: the suites, the sanitizer run and the fuzz targets.
test_packages=(
  libgtest-dev libgmock-dev # unit tests
  clang                     # fuzz targets (libFuzzer)
  xvfb xauth xdotool        # real-window tests under a virtual X server, its pointer moved
  openmpt123 xmp            # reference players for the real-module checks
  python3                   # module timing comparison
  chromium                  # vzmake html's pages shot and read in a real browser
  tidy                      # vzmake html's pages checked as HTML5
  emscripten nodejs         # the reader's web page, built and tested in Chromium
)

# make bench: Google Benchmark and whole-program timings against peers.
bench_packages=(
  libbenchmark-dev   # benchmark programs
  hyperfine          # whole-process timings
  openmpt123 xmp     # the peers timed in the same run
  python3            # the report
)

# make web: the reader built to WebAssembly as a static site, and its page
# tested in a headless browser (make test runs that test when these are
# installed, and says it skipped it otherwise).
web_packages=(
  emscripten   # compiler, libc and libc++ for WebAssembly (no ports are used)
  nodejs       # emscripten's tools; the mix timed under Node
  chromium     # the page's tests, driven over the DevTools pipe
  python3      # the test driver
)

# make lint: format and static checks.
lint_packages=(
  clang-format clang-tidy
)

purpose=${1:-run}
case $purpose in
  run) why="to build and run the reader"; wanted=("${run_packages[@]}") ;;
  test) why="for the tests"; wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  bench) why="for the benchmarks"; wanted=("${run_packages[@]}" "${bench_packages[@]}") ;;
  lint) why="for the lint checks"; wanted=("${run_packages[@]}" "${lint_packages[@]}") ;;
  web) why="for the web build"; wanted=("${run_packages[@]}" "${web_packages[@]}") ;;
  *)
    echo "usage: $0 run|test|bench|lint|web" >&2
    exit 2
    ;;
esac

# One apt at a time when several targets start together (make -j run test).
exec 9<"$0"
flock 9

missing=()
for p in "${wanted[@]}"; do
  case " ${missing[*]-} " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages $why. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing $why: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
