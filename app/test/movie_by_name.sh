#!/bin/sh
# A video a minute long that ffmpeg made, uploaded and played: once its bars have hidden, a tap on
# the picture named by the video's title brings them back, whose 暂停 then pauses it.
# Usage: movie_by_name.sh HOST HOME [OPTION...]
host=$1 home=$2
shift 2
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed (scripts/install-deps.sh installs it)"; exit 1; }
media="$home-media"
rm -rf "$media" && mkdir -p "$media" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc=size=64x48:rate=5:duration=60" \
  -c:v mpeg4 -q:v 10 "$media/tide.avi" || exit 1
cat > "$media/session.script" <<SCRIPT
login demo velto-demo-2026
open file://$media/tide.avi
uploads
browse
wait 60 shown tide.avi
tap tide.avi
wait 60 shown 暂停
wait 60 gone 暂停
tap tide.avi
wait 60 shown 暂停
tap 暂停
wait 60 shown 播放
quit
SCRIPT
sh "$(dirname "$0")/run_host.sh" "$host" "$home" "$media/session.script" "$@"
