#!/usr/bin/env bash
# Runs one test program inside a desktop session of its own, started here and
# stopped when the test ends:
#   x11      Xvfb with no window manager
#   openbox  Xvfb with the stacking window manager openbox
#   xfwm4    Xvfb with xfwm4, its compositor on (on a private D-Bus session bus)
#   sway     sway headless (the wlroots compositor) with software rendering;
#            the test is a Wayland client; started as root, sway and the
#            program run as an unprivileged user (sway refuses to run as root),
#            named to the test in ORVIN_SESSION_USER; that user may not enter
#            the checkout (a folder only its owner may enter), so the test
#            copies what the user runs and opens into ORVIN_SESSION_SHARED,
#            a folder of the session's that the user may read (gone with it)
# Each session has its own display, runtime folder and home. When the session
# cannot start on this machine the test is skipped (exit 77) with the reason.
# The test program learns the session from ORVIN_DESKTOP_SESSION.
set -euo pipefail
session=$1
shift
skip() { echo "SKIPPED: the $session session cannot run here: $*" >&2; exit 77; }

work=$(mktemp -d /tmp/orvin-session.XXXXXX)
pids=()
stop_session() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_session EXIT
mkdir -m 700 "$work/runtime" "$work/home"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
export ORVIN_DESKTOP_SESSION=$session
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS

# Waits up to ten seconds for a command to succeed while process $1 lives.
wait_until() {
  local pid=$1
  shift
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

start_xvfb() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  local display_file=$work/display
  # -noreset: the server keeps its root window's settings when clients leave.
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -br -nolisten tcp -noreset 3>"$display_file" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_until "${pids[-1]}" test -s "$display_file" || skip "Xvfb did not start: $(tail -n3 "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$display_file")"
  export QT_QPA_PLATFORM=xcb
}

# A window manager is up once it names its check window on the root window.
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

start_window_manager() {
  local name=$1
  shift
  command -v "$name" >/dev/null || skip "$name is not installed"
  "$name" "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
  wait_until "${pids[-1]}" window_manager_running || skip "$name did not start: $(tail -n3 "$work/$name.log")"
}

start_session_bus() {
  command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
  pids+=($!)
  wait_until "${pids[-1]}" test -s "$work/bus" || skip "the session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
}

# The unprivileged user sway and the test run as when started as root.
session_user() {
  local user=orvin-desktop-test
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null || id "$user" >/dev/null 2>&1 \
      || skip "cannot create the unprivileged user $user for sway"
  fi
  echo "$user"
}

case $session in
x11)
  start_xvfb
  ;;
openbox)
  start_xvfb
  start_window_manager openbox --sm-disable
  ;;
xfwm4)
  start_xvfb
  start_session_bus # xfwm4 reads its settings from xfconf over the bus
  start_window_manager xfwm4 --compositor=on --sm-client-disable
  ;;
sway)
  for tool in sway swaymsg grim wtype; do
    command -v $tool >/dev/null || skip "$tool is not installed"
  done
  compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || skip "qt6-wayland is not installed"
  exec_as=()
  if [[ $(id -u) -eq 0 ]]; then
    user=$(session_user)
    chown -R "$user" "$work"
    chmod 755 "$work"
    mkdir -m 755 "$work/shared"
    export ORVIN_SESSION_SHARED=$work/shared
    exec_as=(runuser -u "$user" -- env "HOME=$HOME" "PATH=$PATH")
    export ORVIN_SESSION_USER=$user
  fi
  printf 'output HEADLESS-1 resolution 1600x1200\n' >"$work/sway.config"
  chmod 644 "$work/sway.config"
  # Started in the session's folder: the test's own may be closed to the user.
  "${exec_as[@]}" env --chdir="$work" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  pids+=($!)
  wait_until "${pids[-1]}" sh -c 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock && ls "$XDG_RUNTIME_DIR"/wayland-*' \
    || skip "sway did not start: $(grep -m3 -i 'error\|unable' "$work/sway.log")"
  export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)
  export WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-? | head -n1)")
  wait_until "${pids[-1]}" swaymsg -t get_outputs || skip "sway does not answer on its socket"
  export QT_QPA_PLATFORM=wayland
  ;;
*)
  echo "unknown session $session" >&2
  exit 2
  ;;
esac

status=0
"$@" || status=$?
exit $status
