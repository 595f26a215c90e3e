#!/usr/bin/env bash
# Runs one accessibility test in a desktop of its own: a private Xvfb display
# with openbox, a session bus, the AT-SPI bus launcher and registry, each in a runtime
# folder of the test's own, all stopped when the test ends. Exits 77 (skipped)
# with the reason when the machine lacks one of them.
#   run-with-accessibility-bus.sh TEST_SCRIPT [ARGUMENTS...]
set -euo pipefail

skip() { echo "SKIP: $*" >&2; exit 77; }
for tool in Xvfb dbus-daemon dbus-send xprop xdotool /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd /usr/bin/python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

runtime=$(mktemp -d /tmp/orvin-a11y-XXXXXX)
chmod 700 "$runtime"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$runtime"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -noreset -nolisten tcp 3>"$runtime/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s $runtime/display ]] && break; sleep 0.1; done
[[ -s $runtime/display ]] || skip "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$runtime/display")"

export XDG_RUNTIME_DIR=$runtime
dbus-daemon --session --nofork --print-address=4 --address="unix:dir=$runtime" 4>"$runtime/bus" &
pids+=($!)
for _ in $(seq 100); do [[ -s $runtime/bus ]] && break; sleep 0.1; done
[[ -s $runtime/bus ]] || skip "dbus-daemon gave no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$runtime/bus")

# The accessibility bus and its registry, on for every program of this session.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
bus_launched() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"
}
for _ in $(seq 100); do bus_launched && break; sleep 0.1; done
bus_launched || skip "the AT-SPI bus launcher did not start"
/usr/libexec/at-spi2-registryd 2>/dev/null &
pids+=($!)
# A program joins the tree through the registry: it must be there first.
a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
registry_up() {
  dbus-send --bus="$a11y_bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null | grep -q "boolean true"
}
for _ in $(seq 100); do registry_up && break; sleep 0.1; done
registry_up || skip "the AT-SPI registry did not start"

# A window manager gives the keyboard to new windows and back when they
# close, as on a desktop.
command -v openbox >/dev/null || skip "openbox is not installed"
openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
export QT_QPA_PLATFORM=xcb
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 "$@"
