#!/usr/bin/env bash
# make bench: the Google Benchmark program (mixer throughput and whatever
# else bench/ holds), the reader's live sound under load (bench/live_audio.py),
# then whole-process offline renders of a 4-, a 6- and
# an 8-channel module at 22,000 Hz, mono, timed with hyperfine against xmp
# and openmpt123 in the same run. Figures: seconds of music per CPU second,
# and vzplay's speed as a multiple of each peer's (the aim: 2x xmp).
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)

echo "== bench_vzine"
"$build/bench_vzine" --benchmark_counters_tabular=true

echo
echo "== still screen in a real window, 10 s real time (target: under 3% of one core)"
if command -v xvfb-run >/dev/null; then
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench_still_screen" 10 2>/dev/null
else
  echo "skipped: xvfb-run is not installed"
fi
echo "   headless, real-time clock:"
VZ_HEADLESS=1 VZ_CLOCK=realtime "$build/bench_still_screen" 10

echo
live_seconds=${VZ_BENCH_LIVE_SECONDS:-600}
echo "== the reader in a real window with live sound through SDL's disk driver, reading"
echo "   articles and changing songs for $live_seconds s (VZ_BENCH_LIVE_SECONDS), with every core"
echo "   kept busy, then without that load: underruns (target: none) and frames played"
python3 "$root/bench/live_audio.py" "$build" "$live_seconds" load
python3 "$root/bench/live_audio.py" "$build" "$live_seconds" idle

echo
echo "== whole-process renders, 22000 Hz mono"
for tool in hyperfine xmp openmpt123 python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done
[ -x "$build/vzplay" ] || { echo "skipped: $build/vzplay is not built"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for song in TEMA1.MOD TEMA2.MOD; do
  [ -f "$build/demo-issue/$song" ] || { echo "skipped: $build/demo-issue/$song is not built"; exit 0; }
done

render() {  # name of the module, what it is[, its directory (default: demo-issue)]
  local song=$1 what=$2 from=${3:-$build/demo-issue}
  [ "$from" = "$work" ] || cp "$from/$song" "$work/$song"
  echo "-- $song ($what)"
  hyperfine --warmup 3 --min-runs 20 --shell=none --style basic --export-json "$work/$song.json" \
    -n vzplay "$build/vzplay -o $work/vzplay.wav --mono --rate 22000 $work/$song" \
    -n xmp "xmp -q -o $work/xmp.wav -f 22000 -m -b 8 -i nearest $work/$song" \
    -n openmpt123 "openmpt123 -q --force --render --samplerate 22000 --channels 1 --filter 1 $work/$song" \
    >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log"; return 1; }
  python3 "$root/scripts/bench_report.py" "$work/$song.json" "vzplay=$work/vzplay.wav" \
    "xmp=$work/xmp.wav" "openmpt123=$work/$song.wav"
}
# The 6-channel module: the 8-channel demo song with its last two channels
# left out of every pattern ("6CHN").
python3 - "$build/demo-issue/TEMA2.MOD" "$work/TEMA6.MOD" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
assert data[1080:1084] == b"8CHN", "TEMA2.MOD is no longer an 8CHN module"
patterns = max(data[952:952 + data[950]]) + 1
out = bytearray(data[:1080]) + b"6CHN"
for row in range(patterns * 64):
    out += data[1084 + row * 32:1084 + row * 32 + 24]
out += data[1084 + patterns * 64 * 32:]
open(sys.argv[2], "wb").write(out)
PY
render TEMA1.MOD "4 channels"
render TEMA6.MOD "6 channels" "$work"
render TEMA2.MOD "8 channels"

echo
echo "== S3M, 16 channels, 100 patterns (bench/big_s3m.h): load (with each player's"
echo "   playing-time scan: vzplay --info, xmp --load-only, openmpt123 --info), then render"
"$build/bench_write_big_s3m" "$work/BIG16.S3M"
hyperfine --warmup 3 --min-runs 20 --shell=none --style basic \
  -n vzplay "$build/vzplay --info $work/BIG16.S3M" \
  -n xmp "xmp --load-only $work/BIG16.S3M" \
  -n openmpt123 "openmpt123 --info $work/BIG16.S3M" 2>&1 | grep -vE "Warning|^ *$"
render BIG16.S3M "16 channels, S3M" "$work"

echo
echo "== a printer-port DAC's held levels into the 48 kHz mix, each conversion the mix can use:"
echo "   quality and cost (bench/programs/held_level_conversion.cpp, docs/sound-devices.md)"
"$build/bench_held_level_conversion"

echo
echo "== through the emulated hardware: the ten timer-driven outputs (vzplay --device NAME),"
echo "   8 channels, 22000 Hz: one timer interrupt per output sample at 22,095 Hz"
echo "   (target for DAC-Mono: 1000x real time); all three write mono WAVs in the same run"
cp "$build/demo-issue/TEMA2.MOD" "$work/TEMA2.MOD"
devices="DAC-Mono Speaker DAC-Stereo Mix-DAC-Stereo Mix2-DAC-Stereo DAC-SB Mix-DAC-SB Mix2-DAC-SB SBlaster-Mono AdLib"
device_runs=()
for device in $devices; do
  device_runs+=(-n "$device" "$build/vzplay --device $device --mono -o $work/$device.wav --rate 22000 $work/TEMA2.MOD")
done
# The default conversion (soxr HQ) and the cheaper area averaging; and the
# machine's stereo frames as they come (twice the bytes).
device_runs+=(-n "DAC-Mono-area" "$build/vzplay --device DAC-Mono --mono --resample area -o $work/DAC-Mono-area.wav --rate 22000 $work/TEMA2.MOD")
device_runs+=(-n "DAC-Mono-stereo" "$build/vzplay --device DAC-Mono -o $work/DAC-Mono-stereo.wav --rate 22000 $work/TEMA2.MOD")
hyperfine --warmup 3 --min-runs 20 --shell=none --style basic --export-json "$work/device.json" \
  "${device_runs[@]}" \
  -n xmp "xmp -q -o $work/xmp.wav -f 22000 -m -b 8 -i nearest $work/TEMA2.MOD" \
  -n openmpt123 "openmpt123 -q --force --render --samplerate 22000 --channels 1 --filter 1 $work/TEMA2.MOD" \
  >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log"; exit 1; }
python3 - "$root/scripts" "$work/device.json" "$work" "$work/xmp.wav" "$work/TEMA2.MOD.wav" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[1])
from bench_report import wav_seconds
runs = {r["command"]: r for r in json.load(open(sys.argv[2]))["results"]}
def cpu(name):
    return runs[name]["user"] + runs[name]["system"]
def wall(name):
    return runs[name]["mean"]
peers = {"xmp": sys.argv[4], "openmpt123": sys.argv[5]}
peer_music = {name: wav_seconds(wav) for name, wav in peers.items()}
print("  %-16s %7s %12s %7s %12s" % ("", "cpu s", "x (cpu)", "wall s", "x (wall)"))
for name, music in peer_music.items():
    print("  %-16s %7.4f %11.0fx %7.4f %11.0fx" % (name, cpu(name), music / cpu(name), wall(name),
                                                  music / wall(name)))
# Each output's speed as a multiple of each peer's, in CPU time and in wall
# time; the cost per interrupt is the whole process (machine, mix,
# resampler, WAV) in CPU time over the interrupts taken.
print("  %-16s %7s %9s %6s %9s %7s %9s %6s %9s %5s" % (
    "output", "cpu s", "x (cpu)", "/ xmp", "/ openmpt", "wall s", "x (wall)", "/ xmp", "/ openmpt",
    "ns/irq"))
for name in runs:
    if name in peers:
        continue
    music = wav_seconds("%s/%s.wav" % (sys.argv[3], name))
    by_cpu = {p: (music / cpu(name)) / (peer_music[p] / cpu(p)) for p in peers}
    by_wall = {p: (music / wall(name)) / (peer_music[p] / wall(p)) for p in peers}
    ns = cpu(name) / (music * 22095) * 1e9
    print("  %-16s %7.4f %8.0fx %6.2f %9.2f %7.4f %8.0fx %6.2f %9.2f %5.0f" % (
        name, cpu(name), music / cpu(name), by_cpu["xmp"], by_cpu["openmpt123"], wall(name),
        music / wall(name), by_wall["xmp"], by_wall["openmpt123"], ns))
PY

echo
echo "== through the emulated Sound Blaster by DMA (DSP 4.05): vzplay --device DMA-SB-Stereo,"
echo "   DMA-SB-Mono and Mix-DMA-SB-Stereo, 8 channels, 22000 Hz,"
echo "   against xmp and openmpt123 rendering stereo; target for DMA-SB-Stereo: 2500x real time"
cp "$build/demo-issue/TEMA2.MOD" "$work/SBDMA.MOD"
sb() {  # the output's name, the WAV
  echo "$build/vzplay --device $1 --sb-dsp 4.05 --rate 22000 -o $2 $work/SBDMA.MOD"
}
hyperfine --warmup 3 --min-runs 10 --shell=none --style basic --export-json "$work/sbdma.json" \
  -n vzplay "$(sb DMA-SB-Stereo "$work/sbdma.wav")" \
  -n vzplay-mono "$(sb DMA-SB-Mono "$work/sbdma-mono.wav")" \
  -n vzplay-mix "$(sb Mix-DMA-SB-Stereo "$work/sbdma-mix.wav")" \
  -n vzplay-area "$(sb DMA-SB-Stereo "$work/sbdma-area.wav") --resample area" \
  -n xmp "xmp -q -o $work/xmp-stereo.wav -f 22000 -b 8 -i nearest $work/SBDMA.MOD" \
  -n openmpt123 "openmpt123 -q --force --render --samplerate 22000 --filter 1 $work/SBDMA.MOD" \
  >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log"; exit 1; }
python3 "$root/scripts/bench_report.py" "$work/sbdma.json" "vzplay=$work/sbdma.wav" \
  "vzplay-mono=$work/sbdma-mono.wav" "vzplay-mix=$work/sbdma-mix.wav" \
  "vzplay-area=$work/sbdma-area.wav" \
  "xmp=$work/xmp-stereo.wav" "openmpt123=$work/SBDMA.MOD.wav"

echo
echo "== vzmake html: an issue of 20 articles of 10 pages each (bench/programs/write_big_issue.cpp)"
echo "   as a web site, against vzmake check and vzmake build of the same issue (target: under 1 s)"
[ -x "$build/vzmake" ] && [ -f "$build/demo-source/background.pcx" ] ||
  { echo "skipped: $build/vzmake or the demo's pictures are not built"; exit 0; }
"$build/bench_write_big_issue" "$work/big-src"
cp "$build/demo-source/background.pcx" "$build/demo-source/pointer.pcx" "$work/big-src/"
"$build/vzmake" build "$work/big-src" "$work/big-issue" >/dev/null
hyperfine --warmup 3 --min-runs 20 --shell=none --style basic \
  -n "vzmake html" "$build/vzmake html --force $work/big-issue $work/big-site" \
  -n "vzmake check" "$build/vzmake check $work/big-issue" \
  -n "vzmake build" "$build/vzmake build $work/big-src $work/big-built" 2>&1 | grep -vE "^ *$"
