#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server of its own:
#
#   tests/support/xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
#
# The server picks a free display itself (-displayfd) and names it only once
# it accepts connections, so runs side by side never share a display and the
# command never starts before the server. -noreset keeps the server as it is
# when its last client leaves: by default it resets then, and a client that
# connects during the reset (the next SDL window of a test program, the next
# xdotool) has its connection dropped and finds no display.
#
# Status: the command's, or 3 with "Xvfb failed to start" on stderr.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]" >&2; exit 2; }
screen=$1
shift
command -v Xvfb >/dev/null || { echo "Xvfb failed to start: Xvfb is not installed" >&2; exit 3; }

dir=$(mktemp -d)
xvfb=''
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

mkfifo "$dir/ready"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" 3>"$dir/ready" \
  </dev/null >"$dir/xvfb.log" 2>&1 &
xvfb=$!
# The number arrives when the server is ready; end of file when it died.
display=''
read -r -t 60 display <"$dir/ready"
if [ -z "$display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "Xvfb failed to start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 3
fi
# No cookie: the server was started without one and takes local clients.
# The authority file is an empty one of our own, never /dev/null: a client
# that rewrites its authority file (xauth renames a new one into place)
# would otherwise replace the machine's /dev/null with a regular file.
: >"$dir/Xauthority"
# The command runs beside this shell so that a stop signal (timeout's) is
# passed on to it at once rather than after it ends.
DISPLAY=:$display XAUTHORITY="$dir/Xauthority" "$@" <&0 &
command_pid=$!
trap 'kill -TERM "$command_pid" 2>/dev/null' TERM INT
status=0
wait "$command_pid" || status=$?
# A trapped signal ends the first wait early: the second gives the status.
while kill -0 "$command_pid" 2>/dev/null; do
  status=0
  wait "$command_pid" || status=$?
done
exit "$status"
