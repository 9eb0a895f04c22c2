#!/usr/bin/env bash
# Installs the Debian packages a front-door target needs: one list per
# purpose below, each target taking its own list and the run list.
#
#   scripts/install-deps.sh run|test|bench|lint|web|install|deb
#
# test and web also install the web pages' accessibility checker from npm
# into tests/web/a11y (its package-lock.json pins the version).
#
# The web build (make web, and make test, which tests the page) also needs
# the Debian source packages of the libraries it compiles to WebAssembly
# itself: they are fetched here, into $VZ_WEB_DEPS_SRC, never at build time.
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
  zlib1g-dev                         # the compressed console fonts, issues in zip files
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
  dpkg-dev                  # apt-get source unpacks the web build's libraries
  help2man man-db           # the manual pages, made and read with man -l
  debhelper lintian         # the package, built and checked
  desktop-file-utils        # the desktop entry checked
  bash-completion           # the completion script loaded and run
)

# make install: the manual pages are made from the programs' --help.
install_packages=(
  help2man
)

# make deb: Debian's own package tools (the package's build dependencies are
# the run list and help2man).
deb_packages=(
  help2man
  debhelper dpkg-dev
)

# make bench: Google Benchmark and whole-program timings against peers.
bench_packages=(
  libbenchmark-dev   # benchmark programs
  hyperfine          # whole-process timings
  openmpt123 xmp     # the peers timed in the same run
  python3            # the report
  xvfb xauth         # the reader in a real window, live sound under load
)

# make web: the reader built to WebAssembly as a static site, and its page
# tested in a headless browser (make test runs that test when these are
# installed, and says it skipped it otherwise).
web_packages=(
  emscripten   # compiler, libc and libc++ for WebAssembly (no ports are used)
  nodejs       # emscripten's tools; the mix timed under Node
  chromium     # the page's tests, driven over the DevTools pipe
  python3      # the test driver
  dpkg-dev     # apt-get source unpacks the libraries below
)
# The libraries Debian builds only for the host, as source packages that
# scripts/build-web.sh compiles with emcc: the same versions as the native
# build's -dev packages, so both builds convert and synthesize alike.
web_sources=(
  libsoxr-dev    # the sound mix's resampler
  libadplug-dev  # the AdLib card's OPL2 (only its emulator is built)
)
web_sources_dir=${VZ_WEB_DEPS_SRC:-/usr/local/src/vzine-web-deps}

# make lint: format and static checks.
lint_packages=(
  clang-format clang-tidy
)

purpose=${1:-run}
sources=()
case $purpose in
  run) why="to build and run the reader"; wanted=("${run_packages[@]}") ;;
  test)
    why="for the tests"
    wanted=("${run_packages[@]}" "${test_packages[@]}")
    sources=("${web_sources[@]}")
    ;;
  bench) why="for the benchmarks"; wanted=("${run_packages[@]}" "${bench_packages[@]}") ;;
  lint) why="for the lint checks"; wanted=("${run_packages[@]}" "${lint_packages[@]}") ;;
  install) why="to install the programs"; wanted=("${run_packages[@]}" "${install_packages[@]}") ;;
  deb) why="to build the package"; wanted=("${run_packages[@]}" "${deb_packages[@]}") ;;
  web)
    why="for the web build"
    wanted=("${run_packages[@]}" "${web_packages[@]}")
    sources=("${web_sources[@]}")
    ;;
  *)
    echo "usage: $0 run|test|bench|lint|web|install|deb" >&2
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
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages $why. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing $why: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The accessibility checker of the web pages' tests (axe-core), from the npm
# registry at the version tests/web/a11y/package-lock.json pins, into that
# folder (no root needed).
if [ "$purpose" = test ] || [ "$purpose" = web ]; then
  a11y=$(cd "$(dirname "$0")/.." && pwd)/tests/web/a11y
  if [ ! -f "$a11y/node_modules/axe-core/axe.min.js" ] && command -v npm >/dev/null; then
    echo "Installing the web pages' accessibility checker (npm ci in $a11y)"
    npm ci --prefix "$a11y" --no-audit --no-fund --loglevel=error
  fi
fi

# Each source package unpacked in its own folder, $web_sources_dir/NAME,
# at the version of the -dev package installed (NAME_VERSION.dsc there).
fetch=()
for p in ${sources[@]+"${sources[@]}"}; do
  read -r name version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$p")
  [ -f "$web_sources_dir/$name/${name}_${version#*:}.dsc" ] || fetch+=("$name=$version")
done
[ ${#fetch[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian source packages $why (${fetch[*]}). Fetch them with:" >&2
  echo "  sudo $0 $purpose" >&2
  exit 1
fi
echo "Fetching the source packages $why: ${fetch[*]}"
# apt-get source needs deb-src entries: unless the machine has some, those
# of its own Debian mirrors and suites, as a file of this script's own.
list=/etc/apt/sources.list.d/vzine-web-src.sources
if ! grep -qs -e '^Types:.*deb-src' -e '^deb-src ' /etc/apt/sources.list.d/*.sources \
  /etc/apt/sources.list.d/*.list /etc/apt/sources.list; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list.new"
  else
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $codename" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$list.new"
  fi
  mv "$list.new" "$list"
fi
apt-get update -qq
for p in "${fetch[@]}"; do
  name=${p%%=*}
  rm -rf "${web_sources_dir:?}/$name"
  mkdir -p "$web_sources_dir/$name"
  log=$web_sources_dir/$name.log
  if ! (cd "$web_sources_dir/$name" && apt-get source -qq "$p") >"$log" 2>&1 ||
    ! compgen -G "$web_sources_dir/$name/*/debian/changelog" >/dev/null; then
    cat "$log" >&2
    echo "apt-get source $p did not unpack into $web_sources_dir/$name" >&2
    exit 1
  fi
done
