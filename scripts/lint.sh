#!/usr/bin/env bash
# Format check of every C++ file, then clang-tidy over the libraries (one
# process per file, in parallel).
set -euo pipefail
build=$1
cd "$(dirname "$0")/.."
scripts/check-includes.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
git ls-files 'app/*.cpp' 'gfx/*.cpp' 'player/*.cpp' 'sound/*.cpp' 'mem/*.cpp' 'platform/*.cpp' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
