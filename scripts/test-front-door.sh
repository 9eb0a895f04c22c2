#!/usr/bin/env bash
# The README's commands as a new user meets them, in a scratch copy of the
# repository (the working tree as it stands):
#
#  1. a build directory poisoned by a failed configure (SDL2 hidden from
#     pkg-config), then `make -j` recovers and builds;
#  2. a configure cut off half-way (a truncated cache, no stamp): `make -j`
#     recovers;
#  3. a fresh machine: SDL2 is missing until the package install has run
#     (slowly); `make -j` must not configure before it finishes;
#  4. a missing package without root rights: the one install line is
#     printed and the build directory stays empty;
#  5. a second `make -j` prints nothing;
#  6. a bare `make -j` (no limit) hands each inner build a job count of at
#     least one and at most one per core.
#
# The builds build the programs only, not the tests (GoogleTest is
# installed for make test).
#
# Every make is started from outside the copy (make -f .../Makefile).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vz-front-door-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
repo=$scratch/repo fake=$scratch/fake
mkdir -p "$repo" "$fake"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar -cf - --null -T - --ignore-failed-read 2>/dev/null) | tar -xf - -C "$repo"

jobs=${FRONT_DOOR_JOBS:-$(nproc)}
# A user's make, started from another directory: no job server or flags of
# the make that runs this test.
user_make() {
  (cd "$scratch" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -f "$repo/Makefile" -j"$jobs" "$@")
}
fail() {
  echo "front door: $*" >&2
  exit 1
}
built() { [ -x "$repo/build/vzine" ] && [ -f "$repo/build/demo-issue/VZINE.CMP" ]; }

echo "-- 1. after a configure that failed"
PKG_CONFIG_LIBDIR=$scratch/nothing cmake -S "$repo" -B "$repo/build" >"$scratch/poison.log" 2>&1 &&
  fail "the poisoning configure was meant to fail"
[ -f "$repo/build/CMakeCache.txt" ] || fail "the failed configure left no cache to recover from"
user_make build >"$scratch/1.log" 2>&1 || { cat "$scratch/1.log"; fail "make -j after a failed configure"; }
built || fail "make -j after a failed configure built no reader"
# GoogleTest is installed here, but only make test builds the tests.
! compgen -G "$repo/build/test_*" >/dev/null || fail "make -j built the tests"

echo "-- 2. after a configure cut off half-way"
rm -f "$repo/build/.vz-configured"
head -c "$(($(stat -c %s "$repo/build/CMakeCache.txt") / 2))" "$repo/build/CMakeCache.txt" \
  >"$scratch/half" && mv "$scratch/half" "$repo/build/CMakeCache.txt"
rm -f "$repo/build/Makefile"
user_make build >"$scratch/2.log" 2>&1 || { cat "$scratch/2.log"; fail "make -j after a cut-off configure"; }
built || fail "make -j after a cut-off configure built no reader"

# A machine on which libsdl2-dev is not installed until apt-get has run,
# which takes a few seconds; pkg-config finds no SDL2 until then.
installed=$scratch/sdl2-installed
cat >"$fake/dpkg-query" <<EOF
#!/bin/sh
for a; do case \$a in libsdl2-dev) [ -e "$installed" ] || exit 1 ;; esac; done
exec /usr/bin/dpkg-query "\$@"
EOF
cat >"$fake/apt-get" <<EOF
#!/bin/sh
case "\$*" in *libsdl2-dev*) sleep 3; touch "$installed" ;; esac
EOF
cat >"$fake/pkg-config" <<EOF
#!/bin/sh
case "\$*" in *sdl2*) [ -e "$installed" ] || exit 1 ;; esac
exec /usr/bin/pkg-config "\$@"
EOF
printf '#!/bin/sh\n[ "$1" = -u ] && { echo "${FAKE_UID:-0}"; exit 0; }\nexec /usr/bin/id "$@"\n' \
  >"$fake/id"
chmod +x "$fake"/*

echo "-- 3. a fresh machine, make -j$jobs"
rm -rf "$repo/build/CMakeCache.txt" "$repo/build/.vz-configured"
PATH=$fake:$PATH user_make build >"$scratch/3.log" 2>&1 ||
  { cat "$scratch/3.log"; fail "make -j configured before the packages were installed"; }
grep -q "^Installing to build and run the reader: libsdl2-dev" "$scratch/3.log" ||
  { cat "$scratch/3.log"; fail "no line said what was installed and why"; }
built || fail "make -j on a fresh machine built no reader"

echo "-- 4. a missing package, no root rights"
rm -f "$installed"
if PATH=$fake:$PATH FAKE_UID=1000 user_make BUILD="$scratch/refused" build >"$scratch/4.log" 2>&1; then
  fail "make succeeded with SDL2 missing"
fi
grep -q "^  sudo apt-get install libsdl2-dev$" "$scratch/4.log" ||
  { cat "$scratch/4.log"; fail "the install line was not printed"; }
[ ! -e "$scratch/refused" ] || fail "a refused install left a build directory behind"

echo "-- 5. a second make is quiet"
touch "$installed"
PATH=$fake:$PATH user_make build >/dev/null 2>&1 || fail "make -j after installing"
PATH=$fake:$PATH user_make build >"$scratch/5.log" 2>&1 || fail "second make -j"
[ ! -s "$scratch/5.log" ] || { cat "$scratch/5.log"; fail "a second make printed something"; }

echo "-- 6. a bare make -j"
# The inner builds only record how they were started.
mkdir -p "$scratch/counting"
cat >"$scratch/counting/cmake" <<EOF
#!/bin/sh
case "\$1" in --build) echo "\$*" >>"$scratch/builds.log"; exit 0 ;; esac
exec "$(command -v cmake)" "\$@"
EOF
chmod +x "$scratch/counting/cmake"
(cd "$scratch" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL PATH="$scratch/counting:$fake:$PATH" \
  make -f "$repo/Makefile" -j build) >"$scratch/6.log" 2>&1 || { cat "$scratch/6.log"; fail "make -j"; }
given=$(sed -n 's/.* -j \([0-9][0-9]*\)$/\1/p' "$scratch/builds.log")
[ -n "$given" ] && [ "$given" -ge 1 ] && [ "$given" -le "$(nproc)" ] ||
  { cat "$scratch/builds.log"; fail "a bare make -j gave the build no job limit"; }
echo "front door: every case recovered"
