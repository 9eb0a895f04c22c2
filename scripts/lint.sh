#!/usr/bin/env bash
# Format check of every C++ file, then clang-tidy over the libraries (one
# process per file, in parallel).
set -euo pipefail
build=$1
cd "$(dirname "$0")/.."
scripts/check-includes.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
# Only the sources this build compiles: the web build's files need the
# Emscripten headers and are not in a native build's compile database.
root=$(pwd -P)
git ls-files 'app/*.cpp' 'gfx/*.cpp' 'player/*.cpp' 'sound/*.cpp' 'mem/*.cpp' 'platform/*.cpp' |
  while read -r file; do
    if grep -qF "\"file\": \"$root/$file\"" "$build/compile_commands.json"; then echo "$file"; fi
  done |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
