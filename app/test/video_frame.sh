#!/bin/sh
# Plays the demo clip 海边.avi in the movie player, pauses it and leaves it, then quits; checks each
# rendered picture against the clip's own frames (the same frame while paused) and the saved
# position; then relaunches on the same home and opens the clip again: it plays on from there.
# The script's part after the line "@RELAUNCH@" is the relaunch's.
# Usage: video_frame.sh HOST CHECKER HOME SCRIPT.in [OPTION...]
. "$(dirname "$0")/this_machine_only.sh"
host=$1 check=$2 home=$3 script=$4
shift 4
out=$home-pictures
rm -rf "$out" && mkdir -p "$out" || exit 1
# The phone's first run asks about backup and shows a welcome page first; the tablet's does not.
case " $* " in
*" tablet "*) first='/^@PHONE@/d' ;;
*) first='s/^@PHONE@//' ;;
esac
sed -e "$first" -e "s|@OUT@|$out|g" "$script" > "$out/video.all" || exit 1
sed '/^@RELAUNCH@$/,$d' "$out/video.all" > "$out/video.script" || exit 1
sed '1,/^@RELAUNCH@$/d' "$out/video.all" > "$out/video-again.script" || exit 1
sh "$(dirname "$0")/run_host.sh" "$host" "$home" "$out/video.script" "$@" || exit 1
frame() {   # NAME FROM TO: prints the best-matching frame; fails unless it matches within the range
    "$check" "$home" 海边.avi "$out/$1.png" "$2" "$3"
}
paused1=$(frame video-paused-1 0.5 6) || { echo "$paused1"; exit 1; }
paused2=$(frame video-paused-2 0.5 6) || { echo "$paused2"; exit 1; }
echo "$paused1"
echo "$paused2"
[ "${paused1#*: frame at }" = "${paused2#*: frame at }" ] && echo "the paused frame stands"
entries=$(ls "$home/Documents/MoviePlaybackCache" 2>/dev/null | grep -c '\.cache$')
echo "resume entries: $entries"
# The entry holds the position as an 8-byte double; the reopened video plays on from there.
saved=$(od -An -tf8 "$home"/Documents/MoviePlaybackCache/*.cache 2>/dev/null | tr -d ' ')
echo "saved position: $saved s"
echo "--- relaunch"
"$host" --home "$home" --script "$out/video-again.script" --free-space 1000000000000 "$@" || exit 1
# The player seeks to the whole second of the saved position, and the frame shown there starts up
# to one frame (1/8 s) before it.
frame video-resumed "$(awk "BEGIN { print int(${saved:-99}) - 0.125 }")" 6 || exit 1
