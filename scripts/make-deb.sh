#!/usr/bin/env bash
# make deb: the Debian package, built by Debian's own tools (debian/,
# debhelper, dpkg-buildpackage) in a copy of the tree under OUT, so that
# dpkg-buildpackage, which writes beside the tree it builds, writes into OUT:
#
#   scripts/make-deb.sh OUT [JOBS]      -> OUT/vzine_VERSION_ARCH.deb
#   scripts/make-deb.sh --print-version  the version it would build
#
# The copy is the working tree as it stands (tracked files and untracked
# ones that are not ignored). The version is debian/changelog's; a tree
# with uncommitted changes gets a changelog entry of its own in the copy,
# VERSION+dirty, so that the package and its programs' --version say so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1 jobs=${2:-$(nproc)}
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
dirty=''
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  [ -z "$(git -C "$root" status --porcelain --untracked-files=normal)" ] ||
    dirty=$(git -C "$root" rev-parse --short HEAD)
fi
[ -z "$dirty" ] || version=$version+dirty
if [ "$out" = --print-version ]; then
  echo "$version"
  exit 0
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
# One name whatever the version, so that a compiler cache finds the
# objects of the last build (the paths are part of the debug information).
copy=$out/vzine
rm -rf "$copy" "$out"/vzine_* "$out"/vzine-dbgsym_*
mkdir -p "$copy"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf - --ignore-failed-read 2>/dev/null) | tar -xf - -C "$copy"
else
  (cd "$root" && tar -cf - --exclude='./build*' --exclude=./.git .) | tar -xf - -C "$copy"
fi

if [ -n "$dirty" ]; then
  trailer=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Maintainer)
  {
    echo "vzine ($version) UNRELEASED; urgency=medium"
    echo
    echo "  * Built from a working tree with uncommitted changes, on commit $dirty."
    echo
    echo " -- $trailer  $(date -R)"
    echo
    cat "$root/debian/changelog"
  } >"$copy/debian/changelog"
  echo "make deb: the tree has uncommitted changes: version $version"
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$out/vzine_${version}_$arch.deb
log=$out/build.log
echo "Building $deb (log: $log)"
start=$(date +%s)
# debian/rules is a make of its own: not the job server of a make that
# started this script (its descriptors are not passed on), but JOBS jobs.
if ! (cd "$copy" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "make deb: dpkg-buildpackage failed (the whole log: $log)" >&2
  exit 1
fi
rm -rf "$copy"
[ -f "$deb" ] || { echo "make deb: dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb: $(stat -c %s "$deb") bytes, built in $(($(date +%s) - start)) s"
