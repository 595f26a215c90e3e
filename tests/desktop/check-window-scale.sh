#!/usr/bin/env bash
# Starts the built program on the current X display and checks that its main
# window is `scale` times the skin's background in size: the program's own
# start decides how a screen's scale is rounded. Ends the program.
set -euo pipefail
player=$1 scale=$2 background=$3
# The bitmap's width and height (a bottom-up bitmap gives a negative height).
read -r skin_width skin_height < <(od -An -t d4 -j 18 -N 8 "$background")
skin_height=${skin_height#-}
"$player" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^Orvin Player$' 2>/dev/null | head -n1) || true
  [[ -n $window ]] && break
  kill -0 "$pid"
  sleep 0.1
done
[[ -n $window ]] || { echo "no window of the program appeared" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
expected="$((skin_width * scale))x$((skin_height * scale))"
echo "window ${WIDTH}x${HEIGHT}, skin ${skin_width}x${skin_height}, expected $expected"
[[ "${WIDTH}x${HEIGHT}" == "$expected" ]]
