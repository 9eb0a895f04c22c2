#!/usr/bin/env bash
# make deb on a copy of the tree: a clean checkout builds the changelog's
# version and one with an uncommitted change says so in the version; the
# package holds the installed tree (dpkg-deb -c), its programs run from
# where dpkg-deb -x unpacks it and report the package's version, and
# lintian finds no error in it.
build=$1 source=$2
. "$source/tests/package/common.sh"
command -v dpkg-buildpackage >/dev/null && [ -d /usr/share/perl5/Debian/Debhelper ] ||
  { echo "SKIP: dpkg-dev or debhelper is not installed (scripts/install-deps.sh deb)"; exit 77; }

# The working tree as a fresh checkout of its own.
repo=$scratch/repo
mkdir -p "$repo"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf - --ignore-failed-read 2>/dev/null) | tar -xf - -C "$repo"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=test -c user.email=test@localhost commit -qm tree
base=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
[ "$("$repo/scripts/make-deb.sh" --print-version)" = "$base" ] ||
  fail "a clean tree builds version $("$repo/scripts/make-deb.sh" --print-version), not $base"
echo "# a note" >>"$repo/README.md"
version=$base+dirty
[ "$("$repo/scripts/make-deb.sh" --print-version)" = "$version" ] ||
  fail "a tree with a change builds version $("$repo/scripts/make-deb.sh" --print-version)"

out=$scratch/out
"$repo/scripts/make-deb.sh" "$out" 6 >"$scratch/deb.log" 2>&1 || { cat "$scratch/deb.log"; fail "make deb"; }
cat "$scratch/deb.log"
deb=$out/vzine_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[ -f "$deb" ] || fail "no $deb"
[ -z "$(ls -d "$scratch"/vzine_* "$scratch"/*.changes 2>/dev/null)" ] ||
  fail "dpkg-buildpackage wrote beside the tree"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2 libpng16 libsoxr0 libadplug; do
  grep -q "$lib" <<<"$depends" || fail "the computed dependencies name no $lib: $depends"
done

dpkg-deb -c "$deb" >"$scratch/contents"
for f in ./usr/bin/vzine ./usr/bin/vzplay ./usr/bin/vzmake ./usr/bin/vzsetup \
  ./usr/lib/vzine/vzine-sdl.so ./usr/share/vzine/demo-issue/VZINE.CMP \
  ./usr/share/man/man1/vzine.1.gz ./usr/share/applications/vzine.desktop \
  ./usr/share/icons/hicolor/256x256/apps/vzine.png ./usr/share/bash-completion/completions/vzine \
  ./usr/share/doc/vzine/copyright ./usr/share/doc/vzine/changelog.gz; do
  grep -q " $f\( -> .*\)\?$" "$scratch/contents" || fail "the package holds no $f"
done
# Every font the faces come from is named in the copyright file.
dpkg-deb -x "$deb" "$scratch/unpacked"
for font in "Dmitry Bolkhovityanov" "Sony Corp" "Terminus Font" "Frederic Cambus" "OFL-1.1" "BSD-2-clause"; do
  grep -q "$font" "$scratch/unpacked/usr/share/doc/vzine/copyright" || fail "the copyright file names no $font"
done
check_installed_programs "$scratch/unpacked/usr" "$version"

if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian reports errors"; }
  echo "lintian: no errors; $(grep -c '^W:' "$scratch/lintian.log" || true) warnings"
  cat "$scratch/lintian.log"
else
  echo "lintian is not installed: the package was not checked by it (scripts/install-deps.sh test)"
fi
echo "make deb: $deb, $(stat -c %s "$deb") bytes"
