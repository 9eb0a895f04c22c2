#!/usr/bin/env bash
# Configures a build directory for one purpose, once:
#
#   scripts/configure.sh BUILD_DIR run|test|bench [CMAKE_ARGS...]
#
# A configure that did not finish (a missing package, Ctrl+C, a full disk)
# must not stop the next one: the directory counts as configured only when
# BUILD_DIR/.vz-configured lists the purpose and arguments of a configure
# that succeeded. Without that file CMake's own state there (the cache and
# the compiler checks) is not trusted and is removed before configuring
# again; a configure that fails or is interrupted removes it too. Object
# files and programs already built are kept.
set -euo pipefail
build=$1 purpose=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
stamp=$build/.vz-configured
args="$*"

# The stamp holds one line per successful configure: purpose, a tab, the
# CMake arguments.
configured_for() {
  [ -f "$build/CMakeCache.txt" ] && [ -f "$stamp" ] || return 1
  # Any purpose's configure serves the reader: run needs only the programs.
  awk -F'\t' -v purpose="$purpose" -v args="$args" \
    '$2 == args && (purpose == "run" || $1 == purpose) { found = 1 } END { exit !found }' "$stamp"
}
configured_for && exit 0

# CMake's configure state: the cache and the compiler checks. The targets'
# folders under CMakeFiles/ (object files) stay.
forget() {
  rm -rf "$stamp" "$build/CMakeCache.txt" "$build"/CMakeFiles/[0-9]* \
    "$build/CMakeFiles/CMakeTmp" "$build/CMakeFiles/CMakeScratch"
}
if [ ! -f "$stamp" ]; then forget; fi
trap 'forget; exit 130' INT
trap 'forget; exit 143' TERM
mkdir -p "$build"
echo "Configuring $build for make $purpose"
if ! cmake -S "$root" -B "$build" "$@" >"$build/.vz-configure.log" 2>&1; then
  cat "$build/.vz-configure.log" >&2
  forget
  echo "configure of $build failed (log above); the next make configures again" >&2
  exit 1
fi
trap - INT TERM
printf '%s\t%s\n' "$purpose" "$args" >>"$stamp"
