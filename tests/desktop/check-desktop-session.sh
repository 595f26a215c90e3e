#!/usr/bin/env bash
# The program in a desktop session of the test's own: a PulseAudio server
# with a null sink and a D-Bus session bus, each in this test's runtime
# folder, on the X server the wrapper started. playerctl drives the player
# as media keys do; pactl shows what the volume mixer lists; the sink's
# monitor, recorded with parec, shows that the tone really comes out, stops
# on Pause and comes back on Play.
# Usage: check-desktop-session.sh PLAYER TONE_METER   (exit 77: cannot run here)
set -euo pipefail
player=$1 meter=$2
skip() { echo "SKIP: $*"; exit 77; }
for tool in pulseaudio pactl parec dbus-daemon playerctl ffmpeg; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home PULSE_SERVER=unix:$work/runtime/pulse/native
unset PULSE_SINK PULSE_PROP PULSE_PROP_OVERRIDE

# --- the sound server ---
rate=44100
pulseaudio --daemonize=no -n --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
  --load=module-native-protocol-unix --load="module-null-sink sink_name=orvin_test rate=$rate" \
  >"$work/pulseaudio.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || skip "PulseAudio did not start: $(tail -3 "$work/pulseaudio.log")"

# --- the session bus ---
dbus-daemon --session --nofork --print-address=3 --address="unix:dir=$work" 3>"$work/bus" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/bus ]] && break; sleep 0.1; done
[[ -s $work/bus ]] || skip "dbus-daemon did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

fail() { echo "FAIL: $*" >&2; exit 1; }
# waits up to 20 s for a command to succeed
wait_for() { for _ in $(seq 200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
mpris() { playerctl --player=orvin_player "$@"; }
status_is() { [[ $(mpris status 2>/dev/null) == "$1" ]]; }
# records the sink's monitor for up to 3 s and measures its last second:
# prints "frequency level"
listen() {
  timeout 3 parec --device=orvin_test.monitor --raw --format=s16le --channels=1 --rate=$rate \
    >"$work/heard.raw" 2>"$work/parec.log" || true
  tail -c $((rate * 2)) "$work/heard.raw" >"$work/last.raw"
  "$meter" "$work/last.raw" $rate
}
expect_tone() { # what
  read -r frequency level < <(listen)
  echo "$1: ${frequency} Hz at ${level} dBFS ($(stat -c %s "$work/heard.raw") bytes)"; cat "$work/parec.log"
  awk -v f="$frequency" -v l="$level" 'BEGIN { exit !(f > 430 && f < 450 && l > -30) }' ||
    fail "$1: no 440 Hz tone (${frequency} Hz, ${level} dBFS)"
}
expect_silence() { # what
  read -r frequency level < <(listen)
  echo "$1: ${level} dBFS"
  awk -v l="$level" 'BEGIN { exit !(l < -60) }' || fail "$1: still sounding (${level} dBFS)"
}
# the value of one property of the player's sink input
stream_property() {
  pactl list sink-inputs | sed -n "s/^[[:space:]]*$1 = \"\(.*\)\"$/\1/p" | head -n1
}

# --- the media: a 440 Hz tone with a name in Cyrillic, and a video ---
tone="$work/Тон за проба.wav"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=60" \
  -c:a pcm_s16le "$tone"
video="$work/clip.avi"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc=size=160x120:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=60" -c:v mpeg4 -c:a mp2 -b:a 192k "$video"

# --- the player, handed the tone as "Open with" does ---
"$player" "$tone" >"$work/player.log" 2>&1 &
player_pid=$!
pids+=($player_pid)
wait_for status_is Paused || fail "the player did not appear on the bus as Paused: $(mpris status 2>&1)"
[[ $(mpris metadata xesam:title) == "Тон за проба" ]] || fail "title: $(mpris metadata xesam:title)"
expect_silence "loaded, not started"

mpris play
wait_for status_is Playing || fail "Play from the bus did not play"
wait_for test -n "$(stream_property application.name)" || fail "no sound stream on the server"
pactl list sink-inputs | grep -E '(application|media)\.' | grep -v process
for expected in 'application.name|Orvin Player' 'application.icon_name|orvin-player' \
                'media.icon_name|orvin-player' 'media.role|music' 'media.name|Тон за проба'; do
  [[ $(stream_property "${expected%%|*}") == "${expected#*|}" ]] ||
    fail "${expected%%|*} is \"$(stream_property "${expected%%|*}")\", not \"${expected#*|}\""
done
expect_tone "playing"

mpris pause
wait_for status_is Paused || fail "Pause from the bus did not pause"
sleep 0.5
expect_silence "paused"
mpris play
wait_for status_is Playing || fail "Play after Pause did not play"
expect_tone "playing again"

# A seek and the position the bus reports (seconds).
mpris position 30
position=$(mpris position)
awk -v p="$position" 'BEGIN { exit !(p >= 30 && p < 33) }' || fail "position after a seek to 30 s: $position"

# A video, opened over the bus: its stream has the role of a video.
mpris open "file://$video"
wait_for test "$(mpris metadata xesam:title)" = clip || fail "OpenUri did not load the video"
mpris play
# (the engine renames the old stream at once, then gives the video a stream of its own)
wait_for test "$(stream_property media.role)" = video || fail "the video's media.role is $(stream_property media.role)"
[[ $(stream_property media.name) == clip ]] || fail "the video's stream is named $(stream_property media.name)"
[[ $(pactl list short sink-inputs | wc -l) == 1 ]] || fail "more than one stream: $(pactl list short sink-inputs)"
expect_tone "playing the video"

mpris stop
wait_for status_is Stopped || fail "Stop from the bus did not stop"
expect_silence "stopped"

# Quit, as the close button.
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.orvin_player /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Quit
wait_for bash -c "! kill -0 $player_pid" || fail "Quit did not end the program"
echo "desktop session: OK"
