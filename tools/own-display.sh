#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb that picks its own free display number
# and is gone when the command ends. The window tests run through it, so that a window opened by
# another test running beside them cannot take the keyboard focus (which cancels held keys and
# touches) or wake a frame that waits for events.
#   usage: own-display.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: own-display.sh COMMAND [ARGS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "own-display.sh: Xvfb is not installed (tools/deps.sh)" >&2; exit 1; }

dir=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 2600x1500x24 -nolisten tcp -noreset 3>"$dir/fd" 2>"$dir/log" &
xvfb=$!
display=""
# Xvfb writes its display number once it accepts connections; it has 20 s to do so.
if ! read -r -t 20 display <"$dir/fd" || [ -z "$display" ]; then
  echo "own-display.sh: Xvfb did not start" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
