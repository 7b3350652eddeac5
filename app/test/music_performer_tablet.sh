#!/bin/sh
# From an empty tablet home: an mp3 that ffmpeg tagged with its artist, uploaded and opened from the
# file list, names the artist under its name in the music player.
# Usage: music_performer_tablet.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed (scripts/install-deps.sh installs it)"; exit 1; }
rm -rf "$home" && mkdir -p "$home/media" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:duration=3" \
  -metadata artist=夜行三重奏 -metadata title=Nocturne -c:a libmp3lame -b:a 64k "$home/media/nocturne.mp3" || exit 1
cat > "$home/session.script" <<SCRIPT
tap 同意并继续
login demo velto-demo-2026
open file://$home/media/nocturne.mp3
uploads
browse
wait 60 shown nocturne.mp3
row nocturne.mp3
wait 60 shown 音乐播放
wait 60 shown 夜行三重奏
show
quit
SCRIPT
"$host" --home "$home" --device tablet --script "$home/session.script" --free-space 1000000000000
