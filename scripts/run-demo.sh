#!/usr/bin/env bash
# Opens the bundled demo issue in the reader (its music lies beside it).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cd "$build/demo-issue"
exec "$build/vzine" "${@:2}"
