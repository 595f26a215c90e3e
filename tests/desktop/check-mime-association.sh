#!/usr/bin/env bash
# What a file manager asks the MIME database when the user opens a file:
# its type (from the shared MIME data) and the default program for that type.
# The program is installed into a temporary prefix that comes first in
# XDG_DATA_DIRS, as /usr/share does for an installed package, and the
# database caches are rebuilt as the package's triggers do. For each
# generated file the default program must be the player's desktop entry.
set -euo pipefail
build_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# A clean user: no associations of their own. The entry's TryExec must find
# the program on the PATH, or the desktop hides the entry.
export XDG_DATA_HOME=$work/home-data XDG_CONFIG_HOME=$work/home-config
export XDG_DATA_DIRS=$prefix/share:/usr/share
export PATH=$prefix/bin:$PATH
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
update-desktop-database "$prefix/share/applications"
update-mime-database "$prefix/share/mime"

ffmpeg -loglevel error -f lavfi -i sine=duration=1 "$work/песен с интервали.wav"
ffmpeg -loglevel error -f lavfi -i sine=duration=1 -c:a libmp3lame "$work/песен.mp3"
ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120 -c:v mpeg4 "$work/видео.avi"
# A track descriptor of an audio CD: RIFF "CDDA", 44 bytes.
printf 'RIFF\x24\x00\x00\x00CDDAfmt \x18\x00\x00\x00\x01\x00\x01\x00' >"$work/Track01.cda"
head -c 20 /dev/zero >>"$work/Track01.cda"

failed=0
for file in "$work/песен с интервали.wav" "$work/песен.mp3" "$work/видео.avi" "$work/Track01.cda"; do
  type=$(gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')
  default=$(gio mime "$type" | sed -n '1s/.*: //p')
  if [[ $default == orvin-player.desktop ]]; then
    echo "ok: ${file##*/} ($type) opens with $default"
  else
    echo "FAIL: ${file##*/} ($type) opens with '${default}', not orvin-player.desktop" >&2
    failed=1
  fi
done
# The menu finds the entry where the database put it.
grep -q '^audio/mpeg=.*orvin-player.desktop' "$prefix/share/applications/mimeinfo.cache" \
  || { echo "FAIL: mimeinfo.cache does not list the player for audio/mpeg" >&2; failed=1; }
exit $failed
