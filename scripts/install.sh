#!/usr/bin/env bash
# make install and make uninstall, through CMake's install rules:
#
#   scripts/install.sh prefix BUILD PREFIX          configure BUILD for PREFIX
#   scripts/install.sh install|uninstall BUILD PREFIX [DESTDIR]
#
# Which files an installed tree holds is found by installing into a scratch
# stage (BUILD/install-stage) first: uninstall removes exactly those files,
# so an install that failed half-way (an unwritable PREFIX, a full disk) is
# removed as completely as one that finished, and no record of an earlier
# install has to survive in the build directory. Directories are removed
# only where they are the programs' own (a path with a vzine part) and
# empty; bin/ and share/man/ stay.
set -euo pipefail
what=$1 build=$2 prefix=$3 destdir=${4:-}
case $prefix in
  /*) ;;
  *) echo "make $what: PREFIX must be an absolute path (it is '$prefix')" >&2; exit 2 ;;
esac
prefix=${prefix%/}
[ -n "$prefix" ] || prefix=/

if [ "$what" = prefix ]; then
  # The manual pages name the installed demo issue and docs, so the build
  # is configured for the prefix before it makes them.
  current=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  if [ "$current" != "$prefix" ]; then
    cmake -DCMAKE_INSTALL_PREFIX="$prefix" "$build" >"$build/.vz-prefix.log" 2>&1 ||
      { cat "$build/.vz-prefix.log" >&2; exit 1; }
  fi
  exit 0
fi

stage=$build/install-stage
rm -rf "$stage"
if ! DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$build/.vz-stage.log" 2>&1; then
  cat "$build/.vz-stage.log" >&2
  echo "make $what: the build is not complete (log above)" >&2
  exit 1
fi
root=$stage${prefix%/}
mapfile -t files < <(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | sort)
mapfile -t own_dirs < <(cd "$root" && find . -mindepth 1 -type d -printf '%P\n' | grep -E '(^|/)vzine(/|$)' |
  sort -r)
rm -rf "$stage"
target=$destdir${prefix%/}

case $what in
  install)
    if ! DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"; then
      echo "make install: failed (above); 'make uninstall PREFIX=$prefix${destdir:+ DESTDIR=$destdir}'" \
        "removes whatever it installed" >&2
      exit 1
    fi
    echo "Installed ${#files[@]} files under ${target:-/}: ${prefix%/}/bin/vzine --demo opens the demo issue"
    ;;
  uninstall)
    removed=0
    for f in "${files[@]}"; do
      if [ -e "$target/$f" ] || [ -L "$target/$f" ]; then
        rm -f "$target/$f"
        removed=$((removed + 1))
      fi
    done
    for d in "${own_dirs[@]}"; do
      [ -d "$target/$d" ] && rmdir --ignore-fail-on-non-empty "$target/$d"
    done
    echo "Removed $removed of the ${#files[@]} installed files from ${target:-/}"
    ;;
  *)
    echo "usage: $0 prefix|install|uninstall BUILD PREFIX [DESTDIR]" >&2
    exit 2
    ;;
esac
