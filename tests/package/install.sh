#!/usr/bin/env bash
# make install into a scratch DESTDIR: the programs run from there (their
# window and audio module found from their own place, the demo issue read
# and rendered), and make uninstall removes every file it put there. An
# install that fails half-way (a PREFIX that cannot be made) says why and
# leaves nothing that make uninstall does not remove.
build=$1 source=$2
. "$source/tests/package/common.sh"

root=$scratch/root
install_tree install /usr "$root" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "make install"; }
for f in bin/vzine bin/vzplay bin/vzmake bin/vzsetup lib/vzine/vzine-sdl.so \
  share/vzine/demo-issue/VZINE.CMP share/vzine/demo-issue/TEMA2.MOD share/doc/vzine/README.md \
  share/man/man1/vzplay.1 share/applications/vzine.desktop \
  share/icons/hicolor/48x48/apps/vzine.png share/bash-completion/completions/vzsetup; do
  [ -e "$root/usr/$f" ] || fail "make install put no $f under DESTDIR/usr"
done
# Nothing outside the prefix, and nothing in the module's own place that
# the programs would need LD_LIBRARY_PATH for.
[ "$(ls "$root")" = usr ] || fail "make install wrote outside PREFIX: $(ls "$root")"
readelf -d "$root/usr/bin/vzine" | grep -qE 'R(UN)?PATH' && fail "vzine carries a run path"
check_installed_programs "$root/usr" "$("$build/vzine" --version | cut -d' ' -f2)"

# vzine --demo finds the installed demo issue from its own place; a user
# who may not write there reads a copy in ~/.cache, and is told so.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$scratch"
  mkdir -p "$scratch/home"
  chown 65534 "$scratch/home"
  (cd "$scratch/home" && setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$scratch/home" \
    VZ_HEADLESS=1 VZ_INPUT="$scratch/input.txt" VZ_SHOTS="$scratch/home" \
    timeout 60 "$root/usr/bin/vzine" --demo >"$scratch/demo.log" 2>&1) ||
    [ $? -eq 124 ] || { cat "$scratch/demo.log"; fail "vzine --demo as a user"; }
  grep -q "^vzine: the demo issue is in $root/usr/share/vzine/demo-issue, read in a copy in $scratch/home/.cache/vzine/demo-issue$" \
    "$scratch/demo.log" || { cat "$scratch/demo.log"; fail "vzine --demo did not say where the demo issue is"; }
  cmp -s "$scratch/home/main-menu.png" "$scratch/shots-${build//\//_}_vzine/main-menu.png" ||
    fail "vzine --demo as a user did not show the demo's main menu"
else
  echo "not root: vzine --demo as another user is not tried"
fi

# Run where there is no issue, the installed reader says, after its own
# messages, where the demo issue is.
mkdir -p "$scratch/empty"
(cd "$scratch/empty" && VZ_HEADLESS=1 timeout 60 "$root/usr/bin/vzine" >"$scratch/empty.log" 2>&1) || true
grep -q "^vzine: the demo issue is in $root/usr/share/vzine/demo-issue: vzine --demo reads it$" \
  "$scratch/empty.log" || { cat "$scratch/empty.log"; fail "vzine without an issue did not name the demo issue"; }

# The module is loaded from lib/vzine: live play on SDL's silent driver
# says nothing about missing audio.
SDL_AUDIODRIVER=dummy timeout 20 "$root/usr/bin/vzplay" --seconds 1 \
  "$root/usr/share/vzine/demo-issue/TEMA1.MOD" >"$scratch/live.log" 2>&1 ||
  { cat "$scratch/live.log"; fail "live play from the installed tree"; }
grep -q "no audio" "$scratch/live.log" && { cat "$scratch/live.log"; fail "the installed vzplay found no module"; }

installed=$(cd "$root" && find . \( -type f -o -type l \) | wc -l)
install_tree uninstall /usr "$root" >"$scratch/uninstall.log" 2>&1 ||
  { cat "$scratch/uninstall.log"; fail "make uninstall"; }
left=$(cd "$root" && find . \( -type f -o -type l \))
[ -z "$left" ] || fail "make uninstall left files behind: $left"
grep -q "^Removed $installed of the $installed installed files" "$scratch/uninstall.log" ||
  { cat "$scratch/uninstall.log"; fail "make uninstall did not say it removed all $installed files"; }
# Its own directories are gone; the shared ones (bin, share/man) may stay.
left=$(cd "$root" && find . -type d -name 'vzine*')
[ -z "$left" ] || fail "make uninstall left directories of its own: $left"

# A prefix whose share/man cannot be made (a file stands there): the
# install stops with CMake's message after the programs and the demo issue,
# and uninstall removes what it did put there.
half=$scratch/half
mkdir -p "$half/opt/vz/share"
touch "$half/opt/vz/share/man"
if install_tree install /opt/vz "$half" >"$scratch/half.log" 2>&1; then
  fail "make install into a prefix with a file for share/ succeeded"
fi
grep -q "cannot" "$scratch/half.log" || { cat "$scratch/half.log"; fail "no message from the install"; }
grep -q "make uninstall PREFIX=/opt/vz DESTDIR=$half" "$scratch/half.log" ||
  { cat "$scratch/half.log"; fail "the failed install did not say how to remove it"; }
[ -e "$half/opt/vz/bin/vzine" ] && [ -e "$half/opt/vz/share/vzine/demo-issue/VZINE.CMP" ] ||
  fail "the failed install got less far than expected"
rm "$half/opt/vz/share/man"
install_tree uninstall /opt/vz "$half" >"$scratch/half-un.log" 2>&1 ||
  { cat "$scratch/half-un.log"; fail "make uninstall after a failed install"; }
left=$(cd "$half" && find . \( -type f -o -type l \))
[ -z "$left" ] || fail "uninstall after a failed install left: $left"
echo "make install and make uninstall: every file placed, run and removed"
