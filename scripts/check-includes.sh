#!/usr/bin/env bash
# The machine's private headers stay private: a header under
# platform/<room>/internal/ is included only from platform/<room>/, one under
# platform/internal/ only from platform/. The machine's own tests may include
# any of them. The rooms below the host know nothing of it: no file of
# platform/audio/ or platform/devices/ includes a platform/host/ header. Then
# the layers of every room, without circles (scripts/check-layers.py).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS=: read -r file _ line; do
  header=$(sed -n 's/.*#include "\(platform\/[^"]*\)".*/\1/p' <<<"$line")
  [ -n "$header" ] || continue
  case $file in tests/platform/*) continue ;; esac
  owner=${header%/internal/*}
  case $file in "$owner"/*) continue ;; esac
  echo "$file includes $header, private to $owner/" >&2
  status=1
done < <(git ls-files '*.cpp' '*.h' | xargs grep -Hn '#include "platform/.*internal/' || true)
while IFS=: read -r file _ line; do
  echo "$file includes ${line#*#include }, from the host above it" >&2
  status=1
done < <(git ls-files 'platform/audio/*' 'platform/devices/*' |
  xargs grep -Hn '#include "platform/host/' || true)
# The rooms' layers, circles and host headers (scripts/check-layers.py).
python3 scripts/check-layers.py . || status=1
exit $status
