#!/usr/bin/env bash
# Gives the X server's screen a logical DPI as a desktop's settings do
# (the Xft.dpi resource, which Qt reads as the screen's scale), then runs the
# program. Used inside run-under-xvfb.sh, where DISPLAY is set.
set -euo pipefail
dpi=$1
shift
# The server forgets its resources when its last client leaves: a watching
# client stays connected until the program has started and read them.
# (It prints the root window's properties once connected.)
seen=$(mktemp)
xprop -root -spy >"$seen" &
watcher=$!
trap 'kill "$watcher" 2>/dev/null; wait "$watcher" 2>/dev/null || true; rm -f "$seen"' EXIT
until [[ -s $seen ]]; do kill -0 "$watcher" && sleep 0.1; done
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
xrdb -query | grep -q "^Xft.dpi:" || { echo "the X server did not keep Xft.dpi" >&2; exit 1; }
"$@"
