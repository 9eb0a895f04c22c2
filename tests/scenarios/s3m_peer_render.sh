#!/usr/bin/env bash
# The demo S3M rendered by vzplay and by openmpt123 at the same rate, mono,
# without interpolation or volume ramping: the loudness envelopes must agree
# (correlation 0.8 or more). The sample-level correlation is printed too; it
# stays low because this player's periods sound 0.13% sharper than a middle C
# of 8363 Hz, which lets the waveforms drift apart within a few notes.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
module="$build/demo-issue/TEMA3.S3M"
[ -x "$build/vzplay" ] && [ -f "$module" ] || { echo "SKIP: vzplay or the demo music is not built"; exit 77; }
for tool in openmpt123 python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$module" "$work/tema3.s3m"
"$build/vzplay" -o "$work/ours.wav" --mono --rate 22000 --seconds 12 "$work/tema3.s3m"
openmpt123 --render --samplerate 22000 --channels 1 --no-float --filter 1 --ramping 0 \
  --end-time 12 --output-type wav -q "$work/tema3.s3m" >/dev/null 2>&1
read -r samples envelope lag < <(python3 "$src/tests/scenarios/correlate_wav.py" \
  "$work/ours.wav" "$work/tema3.s3m.wav")
echo "TEMA3.S3M against openmpt123: samples $samples (lag $lag frames), envelope $envelope"
awk -v e="$envelope" 'BEGIN { exit !(e >= 0.8) }' || { echo "FAILED: envelopes differ"; exit 1; }
