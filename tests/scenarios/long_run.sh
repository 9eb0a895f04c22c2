#!/usr/bin/env bash
# An hour of machine time of the reader with music, every menu and article
# walked round after round (tests/scenarios/long_run.py): flat memory, no
# sound lost, the same last frame as a short run.
set -euo pipefail
exec python3 "$2/tests/scenarios/long_run.py" "$1" 60
