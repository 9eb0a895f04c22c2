#!/usr/bin/env bash
# Builds the reader's web site with Debian's emscripten:
#
#   scripts/build-web.sh NATIVE_BUILD WEB_BUILD [JOBS]
#
# The native build directory must be built: the web build takes its font
# table and its demo issue. The site ends up in WEB_BUILD/site. The first
# run configures WEB_BUILD (once, as scripts/configure.sh does); later runs
# rebuild only what changed.
set -euo pipefail
native=$(cd "$1" && pwd)
web=$2
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
[ -f "$toolchain" ] || { echo "emscripten is not installed (scripts/install-deps.sh web)" >&2; exit 1; }
# Debian's emcc runs its JavaScript parts with the system Node and its modules.
export NODE_PATH=/usr/share/nodejs
"$root/scripts/configure.sh" "$web" web -DVZ_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DVZ_NATIVE_BUILD="$native" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_TARGET_MESSAGES=OFF
case " ${MAKEFLAGS-} " in
  *" -j"* | *"--jobserver"*) cmake --build "$web" ;;
  *) cmake --build "$web" -j "$jobs" ;;
esac
