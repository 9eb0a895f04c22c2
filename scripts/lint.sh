#!/usr/bin/env bash
# Format check of every C++ file and clang-tidy over the libraries.
set -euo pipefail
build=$1
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror $files
clang-tidy -p "$build" --quiet $(git ls-files 'app/*.cpp' 'gfx/*.cpp' 'player/*.cpp' 'sound/*.cpp' 'mem/*.cpp' 'platform/*.cpp')
