#!/usr/bin/env bash
# What an installed tree gives a desktop and a shell: manual pages that man
# renders without a warning and that hold what --help says, a desktop entry
# that desktop-file-validate passes, an icon in each size, and a bash
# completion that completes options, the outputs' names and files by kind.
build=$1 source=$2
. "$source/tests/package/common.sh"
for tool in man desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
[ -f /usr/share/bash-completion/bash_completion ] ||
  { echo "SKIP: bash-completion is not installed (scripts/install-deps.sh test)"; exit 77; }
root=$scratch/root
install_tree install /usr "$root" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "make install"; }
tree=$root/usr

# Manual pages: no warning from man (as lintian runs it), a NAME line, and
# every long option of the program's --help.
for p in vzine vzplay vzmake vzsetup; do
  page=$tree/share/man/man1/$p.1
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $p.1 warns: $warnings"
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  grep -q "^NAME" <<<"$text" && grep -q "^ *$p - " <<<"$text" || fail "$p.1 has no NAME line"
  for option in $("$tree/bin/$p" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qe "$option" <<<"$text" || fail "$p.1 does not mention $option, which --help lists"
  done
done

# The desktop entry: valid, and its command is the installed reader's.
desktop-file-validate "$tree/share/applications/vzine.desktop" || fail "desktop-file-validate"
exec_line=$(sed -n 's/^Exec=//p' "$tree/share/applications/vzine.desktop")
[ -x "$tree/bin/${exec_line%% *}" ] || fail "the desktop entry runs '$exec_line', not an installed program"
for size in 16 22 24 32 48 64 128 256; do
  icon=$tree/share/icons/hicolor/${size}x$size/apps/vzine.png
  # The PNG header's width and height (bytes 16-23, big-endian).
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon is ${w}x$h"
done

# Completion, in a bash that loads bash-completion and the installed
# script: the candidates for a command line and the cursor at its end.
complete_line() {
  (cd "$scratch/files" && bash --norc -c '
    . /usr/share/bash-completion/bash_completion
    . "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    compspec=$(complete -p "$1")
    func=$(sed -n "s/.*-F \([^ ]*\) .*/\1/p" <<<"$compspec")
    "$func" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$tree/share/bash-completion/completions/vzine" "$@")
}
mkdir -p "$scratch/files/issues"
touch "$scratch/files/"{song.mod,TUNE.S3M,notes.txt,out.wav,set.ini,issue.zip}
expect() {  # the words, then ":", then the candidates expected
  local words=() want
  while [ "$1" != : ]; do words+=("$1"); shift; done
  shift
  want=$(printf '%s\n' "$@" | sort)
  got=$(complete_line "${words[@]}")
  [ "$got" = "$want" ] || fail "completing '${words[*]}': got [$(echo $got)], want [$(echo $want)]"
}
expect vzplay --device DMA-SB- : DMA-SB-Mono DMA-SB-Stereo
expect vzplay --device=Mix2-DAC : Mix2-DAC-SB Mix2-DAC-Stereo
expect vzsetup --device n : none
expect vzsetup --irq "" : 2 3 5 7 10
expect vzplay --res : --resample
expect vzplay "" : issues song.mod TUNE.S3M
expect vzplay -o "" : issues out.wav
expect vzsetup --file "" : issues set.ini
expect vzine --issue "" : issues issue.zip
expect vzine "" : issues
expect vzmake "" : build check extract html --help --version
expect vzmake html --f : --force
echo "manual pages, desktop entry, icons and completion of the installed tree are as they should be"
