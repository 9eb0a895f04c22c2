#!/usr/bin/env bash
# Builds the reader's web site with Debian's emscripten:
#
#   scripts/build-web.sh NATIVE_BUILD WEB_BUILD [JOBS]
#
# The native build directory must be built: the web build takes its font
# table and its demo issue. The site ends up in WEB_BUILD/site. The first
# run builds the libraries Debian has no WebAssembly build of (libsoxr and
# AdPlug's OPL2 emulator, from the source packages scripts/install-deps.sh
# web unpacked) into WEB_BUILD/deps and configures WEB_BUILD (once, as
# scripts/configure.sh does); later runs rebuild only what changed.
set -euo pipefail
native=$(cd "$1" && pwd)
web=$2
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
[ -f "$toolchain" ] || { echo "emscripten is not installed (scripts/install-deps.sh web)" >&2; exit 1; }
# Debian's emcc runs its JavaScript parts with the system Node and its modules.
export NODE_PATH=/usr/share/nodejs
case " ${MAKEFLAGS-} " in
  *" -j"* | *"--jobserver"*) parallel=() ;;
  *) parallel=(-j "$jobs") ;;
esac

# The libraries, built once per source version: DEPS/NAME.built holds the
# version and the recipe it was built with, and is written last.
sources=${VZ_WEB_DEPS_SRC:-/usr/local/src/vzine-web-deps}
deps=$(mkdir -p "$web/deps" && cd "$web/deps" && pwd)
unpacked() { # NAME: the unpacked source package's folder
  local found=("$sources/$1"/*/debian/changelog)
  [ -f "${found[0]}" ] || {
    echo "the Debian source package $1 is not in $sources: run scripts/install-deps.sh web as root" >&2
    exit 1
  }
  dirname "$(dirname "${found[0]}")"
}
# NAME DIR RECIPE LIBRARY: true when DIR's version was built with RECIPE
# and its LIBRARY is there.
built() {
  local version
  version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$2/debian/changelog")
  stamp="$version $3"
  [ "$(cat "$deps/$1.built" 2>/dev/null)" = "$stamp" ] && [ -f "$deps/lib/$4" ]
}

# libsoxr as Debian builds it for amd64, where the mix's HQ setting for
# float samples runs the SIMD 32-bit engine and its PFFFT transforms: the
# same code here, its SSE intrinsics compiled to WebAssembly SIMD (soxr
# takes its x86 path on seeing i386 defined, in those three files only).
# soxr's other 32-bit engine cannot run as WebAssembly: its FFT table calls
# functions through pointers of other signatures, which traps. No OpenMP,
# tests or examples; the library alone, static.
soxr=$(unpacked libsoxr)
soxr_recipe="-O2 cr32s pffft wasm-simd static"
if ! built libsoxr "$soxr" "$soxr_recipe" libsoxr.a; then
  echo "Building libsoxr ($stamp) for WebAssembly"
  rm -rf "$deps/soxr-build"
  if ! {
    emcmake cmake -S "$soxr" -B "$deps/soxr-build" -Wno-dev -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$deps" \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DWITH_OPENMP=OFF \
      -DWITH_LSR_BINDINGS=OFF -DWITH_CR32=OFF -DWITH_CR32S=ON -DWITH_PFFFT=ON \
      -DSIMD32_C_FLAGS="-msimd128 -msse -Di386" -DWITH_CR64=OFF -DWITH_CR64S=OFF \
      -DWITH_VR32=OFF >"$deps/soxr-build.log" 2>&1 &&
      cmake --build "$deps/soxr-build" "${parallel[@]}" >>"$deps/soxr-build.log" 2>&1 &&
      cmake --install "$deps/soxr-build" >>"$deps/soxr-build.log" 2>&1
  }; then
    tail -30 "$deps/soxr-build.log" >&2
    exit 1
  fi
  echo "$stamp" >"$deps/libsoxr.built"
fi

# AdPlug's OPL2 emulator (CEmuopl and the YM3812 core under it), the two
# files the device uses, compiled as the package's own build does; the rest
# of the library (the players, and libbinio they read files with) is not
# needed.
adplug=$(unpacked adplug)
opl_recipe="-O2 emuopl fmopl"
if ! built adplug "$adplug" "$opl_recipe" libadplug.a; then
  echo "Building AdPlug's OPL2 emulator ($stamp) for WebAssembly"
  rm -rf "$deps/opl-build" "$deps/include/adplug" "$deps/lib/libadplug.a"
  mkdir -p "$deps/opl-build" "$deps/include/adplug" "$deps/lib"
  emcc -O2 -c "$adplug/src/fmopl.c" -o "$deps/opl-build/fmopl.o"
  em++ -O2 -Dstricmp=strcasecmp -I"$adplug/src" -c "$adplug/src/emuopl.cpp" \
    -o "$deps/opl-build/emuopl.o"
  emar rcs "$deps/lib/libadplug.a" "$deps/opl-build/fmopl.o" "$deps/opl-build/emuopl.o"
  cp "$adplug/src/emuopl.h" "$adplug/src/opl.h" "$adplug/src/fmopl.h" "$deps/include/adplug/"
  echo "$stamp" >"$deps/adplug.built"
fi

"$root/scripts/configure.sh" "$web" web -DVZ_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DVZ_NATIVE_BUILD="$native" -DVZ_WEB_DEPS="$deps" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_TARGET_MESSAGES=OFF
cmake --build "$web" "${parallel[@]}"
