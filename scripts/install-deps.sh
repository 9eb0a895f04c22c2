#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# As root it installs what is missing; otherwise it prints the one command to
# run and fails.
set -euo pipefail

packages=(
  cmake make pkg-config g++ clang clang-format clang-tidy   # toolchain, fuzzing, lint
  libsdl2-dev libpng-dev                                     # window, audio, screenshots
  zlib1g-dev console-setup-linux fonts-spleen                # console fonts the reader's faces come from
  libsoxr-dev libadplug-dev                                  # audio resampler, OPL2 emulator
  libgtest-dev libgmock-dev libbenchmark-dev                 # tests and benchmarks
  xvfb xauth xdotool                                         # real-window tests, the X pointer moved
  xmp openmpt123 hyperfine python3                           # reference players, timings, reports
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
