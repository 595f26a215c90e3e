#!/usr/bin/env bash
# Runs one test program on a private Xvfb server with a black root window
# (what shows through the main window's holes), large enough for the main
# window at twice its size; picks a free display and stops the server when
# the test ends.
set -euo pipefail
test_program=$1
shift
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 2048x1600x24 -br -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [[ -s $display_file ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s $display_file ]] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
export QT_QPA_PLATFORM=xcb
"$test_program" "$@"
