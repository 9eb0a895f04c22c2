# Shared by the package tests: the scratch directory, a failure that says
# why, and the checks every installed tree must pass.
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vz-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What make install and make uninstall run (the Makefile's recipe), on the
# build directory under test whatever it was configured for:
#   install_tree install|uninstall PREFIX DESTDIR
install_tree() {
  "$source/scripts/install.sh" prefix "$build" "$2" &&
    cmake --build "$build" --target install_files -j4 >"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log"; fail "the build of what an installed tree holds"; }
  "$source/scripts/install.sh" "$1" "$build" "$2" "$3"
}

# Runs the programs of an installed tree at $1 (its bin/ and share/): the
# version each reports, a demo module rendered by vzplay -o, and the reader
# headless on the demo issue, whose main menu must look as the build tree's
# reader shows it.
check_installed_programs() {
  local tree=$1 want_version=$2
  local demo=$tree/share/vzine/demo-issue p
  for p in vzine vzplay vzmake vzsetup; do
    [ "$("$tree/bin/$p" --version)" = "$p $want_version" ] ||
      fail "$tree/bin/$p --version says '$("$tree/bin/$p" --version)', not '$p $want_version'"
  done
  "$tree/bin/vzplay" -q -o "$scratch/tema1.wav" --seconds 2 "$demo/TEMA1.MOD" ||
    fail "the installed vzplay did not render $demo/TEMA1.MOD"
  # 2 s of 16-bit stereo at 22,000 Hz after a 44-byte header.
  [ "$(stat -c %s "$scratch/tema1.wav")" -eq $((44 + 2 * 22000 * 4)) ] ||
    fail "the render is $(stat -c %s "$scratch/tema1.wav") bytes"
  "$tree/bin/vzmake" check "$demo" >/dev/null || fail "vzmake check of the installed demo issue"
  "$tree/bin/vzsetup" --file "$demo/vzine.ini" --show | grep -q '^device=DMA-SB-Stereo' ||
    fail "vzsetup --show of the installed demo's vzine.ini"
  printf 'wait 3000\nmouse 630 470\nwait 1000\nshot main-menu.png\n' >"$scratch/input.txt"
  local reader
  for reader in "$tree/bin/vzine" "$build/vzine"; do
    mkdir -p "$scratch/shots-${reader//\//_}"
    (cd "$demo" && VZ_HEADLESS=1 VZ_INPUT="$scratch/input.txt" \
      VZ_SHOTS="$scratch/shots-${reader//\//_}" timeout 60 "$reader" >"$scratch/reader.log" 2>&1) ||
      [ $? -eq 124 ] || { cat "$scratch/reader.log"; fail "$reader on the installed demo issue"; }
  done
  [ -s "$scratch/shots-${tree//\//_}_bin_vzine/main-menu.png" ] ||
    { cat "$scratch/reader.log"; fail "the installed reader took no shot"; }
  cmp -s "$scratch/shots-${tree//\//_}_bin_vzine/main-menu.png" \
    "$scratch/shots-${build//\//_}_vzine/main-menu.png" ||
    fail "the installed reader's main menu differs from the build tree's"
}
