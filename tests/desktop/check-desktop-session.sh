#!/usr/bin/env bash
# The program in a desktop session of the test's own: a sound server with a
# null sink and a D-Bus session bus, each in this test's runtime folder, on
# the X server the wrapper started. playerctl drives the player as media keys
# do. What the volume mixers list is read where they read it: pactl (the
# clients and sink inputs of a PulseAudio service) and pw-dump (PipeWire's
# clients and stream nodes). The sink's monitor, recorded, shows that the
# tone really comes out, stops on Pause and comes back on Play.
# The sound server, one of:
#   pulseaudio      PulseAudio
#   pipewire-pulse  PipeWire, WirePlumber and PipeWire's PulseAudio service
#   pipewire        PipeWire and WirePlumber alone
# Usage: check-desktop-session.sh SETUP PLAYER TONE_METER   (exit 77: cannot run here)
set -euo pipefail
setup=$1 player=$2 meter=$3
skip() { echo "SKIP: $*"; exit 77; }
case $setup in
  pulseaudio) pulse_service=yes pipewire=no servers=(pulseaudio) ;;
  pipewire-pulse) pulse_service=yes pipewire=yes servers=(pipewire wireplumber pipewire-pulse) ;;
  pipewire) pulse_service=no pipewire=yes servers=(pipewire wireplumber) ;;
  *) echo "unknown setup: $setup" >&2; exit 2 ;;
esac
tools=("${servers[@]}" dbus-daemon playerctl ffmpeg)
[[ $pulse_service == yes ]] && tools+=(pactl parec)
[[ $pipewire == yes ]] && tools+=(pw-dump pw-record jq)
for tool in "${tools[@]}"; do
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
mkdir -m 700 "$work/runtime" "$work/home" "$work/config"
# (PULSE_SERVER names this session's PulseAudio service, which PipeWire alone does not start)
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/config \
  PULSE_SERVER=unix:$work/runtime/pulse/native
unset PULSE_SINK PULSE_PROP PULSE_PROP_OVERRIDE PIPEWIRE_PROPS PIPEWIRE_REMOTE PIPEWIRE_NODE

# --- the session bus (WirePlumber needs one) ---
dbus-daemon --session --nofork --print-address=3 --address="unix:dir=$work" 3>"$work/bus" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/bus ]] && break; sleep 0.1; done
[[ -s $work/bus ]] || skip "dbus-daemon did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# waits up to SECONDS for a command to succeed
wait_up_to() { # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  while ((SECONDS < deadline)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
wait_briefly() { wait_up_to 10 "$@"; }
wait_for() { wait_up_to 20 "$@"; }

# --- the sound server ---
rate=44100
pipewire_has() { # TYPE (Client, Node) PROPERTY VALUE
  pw-dump 2>/dev/null | jq -e --arg type "PipeWire:Interface:$1" --arg key "$2" --arg value "$3" \
    'any(.[]; .type == $type and .info.props[$key] == $value)' >/dev/null
}
if [[ $setup == pulseaudio ]]; then
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=orvin_test rate=$rate" \
    >"$work/pulseaudio.log" 2>&1 &
  pids+=($!)
else
  # the null sink, from a drop-in of this session's own configuration
  mkdir -p "$work/config/pipewire/pipewire.conf.d"
  cat >"$work/config/pipewire/pipewire.conf.d/null-sink.conf" <<CONF
context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = orvin_test
      media.class = Audio/Sink
      audio.position = [ FL FR ]
      audio.rate = $rate
    }
  }
]
CONF
  pipewire >"$work/pipewire.log" 2>&1 &
  pids+=($!)
  wait_briefly pipewire_has Node node.name orvin_test ||
    skip "PipeWire did not start: $(tail -3 "$work/pipewire.log")"
  wireplumber >"$work/wireplumber.log" 2>&1 &
  pids+=($!)
  wait_briefly pipewire_has Client application.name WirePlumber ||
    skip "WirePlumber did not start: $(tail -3 "$work/wireplumber.log")"
  if [[ $pulse_service == yes ]]; then
    pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
    pids+=($!)
  fi
fi
if [[ $pulse_service == yes ]]; then
  wait_briefly pactl info || skip "the PulseAudio service did not start: $(tail -3 "$work"/*pulse*.log)"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
mpris() { playerctl --player=orvin_player "$@"; }
status_is() { [[ $(mpris status 2>/dev/null) == "$1" ]]; }
title_is() { [[ $(mpris metadata xesam:title 2>/dev/null) == "$1" ]]; }
# records the sink's monitor for up to 3 s and measures its last second:
# prints "frequency level bytes-recorded"
listen() {
  rm -f "$work/heard.raw" "$work/heard.wav"
  if [[ $pulse_service == yes ]]; then
    timeout 3 parec --device=orvin_test.monitor --raw --format=s16le --channels=1 --rate=$rate \
      >"$work/heard.raw" 2>"$work/record.log" || true
  else
    timeout 3 pw-record --target=orvin_test -P stream.capture.sink=true --format=s16 --channels=1 \
      --rate=$rate "$work/heard.wav" 2>"$work/record.log" || true
    # (without its header, which would count as sound in a recording shorter than a second)
    ffmpeg -hide_banner -loglevel error -nostdin -i "$work/heard.wav" -f s16le -ac 1 -ar $rate \
      "$work/heard.raw" 2>>"$work/record.log" || true
  fi
  touch "$work/heard.raw"
  tail -c $((rate * 2)) "$work/heard.raw" >"$work/last.raw"
  echo "$("$meter" "$work/last.raw" $rate) $(stat -c %s "$work/heard.raw")"
}
# A measurement needs half a second of recording at least: an empty one is
# silent.
heard_enough() { # what bytes
  (($2 >= rate)) || fail "$1: the sink's monitor gave $2 bytes: $(cat "$work/record.log")"
}
expect_tone() { # what
  read -r frequency level bytes < <(listen)
  echo "$1: ${frequency} Hz at ${level} dBFS ($bytes bytes)"
  heard_enough "$1" "$bytes"
  awk -v f="$frequency" -v l="$level" 'BEGIN { exit !(f > 430 && f < 450 && l > -30) }' ||
    fail "$1: no 440 Hz tone (${frequency} Hz, ${level} dBFS)"
}
expect_silence() { # what
  read -r frequency level bytes < <(listen)
  echo "$1: ${level} dBFS ($bytes bytes)"
  heard_enough "$1" "$bytes"
  awk -v l="$level" 'BEGIN { exit !(l < -60) }' || fail "$1: still sounding (${level} dBFS, ${frequency} Hz)"
}
# What the mixers read about the player's sound, from one look at the
# server(s): the files of read_sound_servers.
read_sound_servers() {
  if [[ $pulse_service == yes ]]; then
    pactl list sink-inputs >"$work/sink-inputs"
    pactl list clients >"$work/clients"
  fi
  [[ $pipewire == no ]] || pw-dump >"$work/pipewire.json" 2>/dev/null
}
# A PulseAudio service: the player's sink input, and the client it belongs to
# (pavucontrol and GNOME label a stream "client name: media name").
sink_input_property() { # KEY
  sed -n "s/^[[:space:]]*$1 = \"\(.*\)\"$/\1/p" "$work/sink-inputs" | head -n1
}
pulse_client_property() { # KEY
  local client
  client=$(sed -n 's/^[[:space:]]*Client: \([0-9]*\)$/\1/p' "$work/sink-inputs" | head -n1)
  awk -v client="Client #$client" -v key="$1" '
    /^Client #/ { inside = ($0 == client) }
    inside && $1 == key { sub(/^[^"]*"/, ""); sub(/"$/, ""); print; exit }' "$work/clients"
}
# PipeWire: the stream nodes of the player's process, and the client of the first.
pipewire_sound() { # count | stream KEY | client KEY
  jq -r --arg pid "$player_pid" --arg what "$1" --arg key "${2:-}" '
    (map(select(.type == "PipeWire:Interface:Client"
                and ((.info.props["application.process.id"] // "") | tostring) == $pid))) as $clients
    | ($clients | map(.id)) as $ids
    | map(select(.type == "PipeWire:Interface:Node"
                 and .info.props["media.class"] == "Stream/Output/Audio"
                 and (.info.props["client.id"] as $client | $ids | any(. == $client)))) as $streams
    | if $what == "count" then ($streams | length)
      elif $what == "stream" then ($streams[0].info.props[$key] // "")
      else ($clients[] | select(.id == $streams[0].info.props["client.id"]) | .info.props[$key] // "")
      end' "$work/pipewire.json"
}
# the player's sound, one property a line: "where|key|value"
sound_identity() { # ROLE (music or video) MEDIA_NAME
  local role=$1 name=$2
  if [[ $pulse_service == yes ]]; then
    echo "sink inputs|count|1"
    printf 'sink input|%s\n' "application.name|Orvin Player" "application.icon_name|orvin-player" \
      "media.icon_name|orvin-player" "media.role|$role" "media.name|$name"
    echo "client|application.name|Orvin Player"
  fi
  if [[ $pipewire == yes ]]; then
    # (PipeWire's roles: what PulseAudio calls video is a Movie)
    local role_name=Music
    [[ $role == video ]] && role_name=Movie
    echo "stream nodes|count|1"
    printf 'stream node|%s\n' "application.name|Orvin Player" "application.icon-name|orvin-player" \
      "media.role|$role_name" "media.name|$name"
    if [[ $pulse_service == yes ]]; then
      echo "stream node's client|application.name|Orvin Player"
    else
      # The engine's own PipeWire output. PipeWire's tools (wpctl, pw-top)
      # label its stream node. Its client is named after the executable:
      # the engine gives its connection no name, and only a PipeWire
      # configuration file could; without a PulseAudio service no
      # pavucontrol or GNOME mixer runs to show it.
      echo "stream node|node.description|Orvin Player"
      echo "stream node's client|application.process.binary|orvin-player"
    fi
  fi
}
property_of_sound() { # WHERE KEY
  case $1 in
    "sink inputs") grep -c '^Sink Input #' "$work/sink-inputs" ;;
    "sink input") sink_input_property "$2" ;;
    client) pulse_client_property "$2" ;;
    "stream nodes") pipewire_sound count ;;
    "stream node") pipewire_sound stream "$2" ;;
    "stream node's client") pipewire_sound client "$2" ;;
  esac
}
# prints what differs from the expected identity, one line each
sound_identity_mismatches() { # ROLE MEDIA_NAME
  local where key value actual
  read_sound_servers
  while IFS='|' read -r where key value; do
    actual=$(property_of_sound "$where" "$key")
    [[ $actual == "$value" ]] || echo "$where: $key is \"$actual\", not \"$value\""
  done < <(sound_identity "$@")
}
sound_is_named() { [[ -z $(sound_identity_mismatches "$@") ]]; }
# waits for the player's sound to be named as expected, and shows what was read
expect_sound_identity() { # ROLE MEDIA_NAME
  wait_for sound_is_named "$@" || fail "the sound of $2 ($1): $(sound_identity_mismatches "$@" | paste -sd ';')"
  echo "the sound of $2 ($1):"
  sound_identity "$@" | while IFS='|' read -r where key value; do echo "  $where: $key = $value"; done
}

# --- the media: a 440 Hz tone with a name in Cyrillic, and a video ---
tone="$work/Тон за проба.wav"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=60" \
  -c:a pcm_s16le "$tone"
video="$work/clip.avi"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc=size=160x120:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=60" -c:v mpeg4 -c:a mp2 -b:a 192k "$video"

# --- the player, handed the tone as "Open with" does ---
XDG_CACHE_HOME="$work/cache" "$player" "$tone" >"$work/player.log" 2>&1 &
player_pid=$!
pids+=($player_pid)
wait_for status_is Paused || fail "the player did not appear on the bus as Paused: $(mpris status 2>&1)"
[[ $(mpris metadata xesam:title) == "Тон за проба" ]] || fail "title: $(mpris metadata xesam:title)"
expect_silence "loaded, not started"

mpris play
wait_for status_is Playing || fail "Play from the bus did not play"
expect_sound_identity music "Тон за проба"
expect_tone "playing"

mpris pause
wait_for status_is Paused || fail "Pause from the bus did not pause"
sleep 0.5
expect_silence "paused"
mpris play
wait_for status_is Playing || fail "Play after Pause did not play"
expect_tone "playing again"

# The mixer's volume for the player's stream reaches the media controls,
# playing and paused: the server tells the player of the change.
if [[ $pulse_service == yes ]]; then
  volume_is() { awk -v v="$(mpris volume 2>/dev/null)" -v want="$1" 'BEGIN { exit !(v != "" && v - want < 0.01 && want - v < 0.01) }'; }
  stream=$(pactl list short sink-inputs | awk 'NR == 1 {print $1}')
  pactl set-sink-input-volume "$stream" 40%
  wait_briefly volume_is 0.40 || fail "the mixer's 40 % while playing: the media controls read $(mpris volume 2>&1)"
  mpris pause
  wait_for status_is Paused || fail "Pause from the bus did not pause"
  pactl set-sink-input-volume "$stream" 70%
  wait_briefly volume_is 0.70 || fail "the mixer's 70 % while paused: the media controls read $(mpris volume 2>&1)"
  pactl set-sink-input-volume "$stream" 100%
  wait_briefly volume_is 1.00 || fail "the mixer's 100 %: the media controls read $(mpris volume 2>&1)"
  echo "the mixer's volume: told to the media controls, playing and paused"
  mpris play
  wait_for status_is Playing || fail "Play after the mixer's changes did not play"
fi

# A seek and the position the bus reports (seconds).
mpris position 30
position=$(mpris position)
awk -v p="$position" 'BEGIN { exit !(p >= 30 && p < 33) }' || fail "position after a seek to 30 s: $position"

# A video, opened over the bus: its stream has the role of a video.
mpris open "file://$video"
wait_for title_is clip || fail "OpenUri did not load the video"
mpris play
# (the engine renames the old stream at once, then gives the video a stream of its own)
expect_sound_identity video clip
expect_tone "playing the video"

# A tagged song with its cover, opened over the bus: playerctl reads its
# tags, and its cover from the user's cache.
song="$work/tagged.mp3"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "color=red:s=32x32" -frames:v 1 "$work/red.png"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=60" \
  -i "$work/red.png" -map 0 -map 1 -c:a libmp3lame -c:v copy -disposition:v attached_pic -id3v2_version 3 \
  -metadata title="Песен" -metadata artist="Изпълнител" -metadata album="Албум" "$song"
art_is_cached() { [[ $(mpris metadata mpris:artUrl 2>/dev/null) == "file://$work/cache/orvin-player/"*.png ]]; }
mpris open "file://$song"
wait_for title_is "Песен" || fail "the tagged song's title: $(mpris metadata xesam:title)"
[[ $(mpris metadata xesam:artist) == "Изпълнител" ]] || fail "artist: $(mpris metadata xesam:artist)"
[[ $(mpris metadata xesam:album) == "Албум" ]] || fail "album: $(mpris metadata xesam:album)"
wait_for art_is_cached || fail "cover: $(mpris metadata mpris:artUrl)"
art=$(mpris metadata mpris:artUrl)
cmp -s "${art#file://}" "$work/red.png" || fail "the cover in the cache is not the song's"
mpris play
expect_tone "playing the tagged song"

mpris stop
wait_for status_is Stopped || fail "Stop from the bus did not stop"
expect_silence "stopped"

# Quit, as the close button.
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.orvin_player /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Quit
wait_for bash -c "! kill -0 $player_pid" || fail "Quit did not end the program"
# (a sanitizer's finding ends the program with another status)
status=0
wait "$player_pid" || status=$?
((status == 0)) || fail "the program ended with status $status: $(tail -n 30 "$work/player.log")"
echo "desktop session: OK"
