#!/bin/sh
# From an empty phone home: photos whose EXIF says when they were taken are on their days of the
# timeline.
# Usage: tagged_media.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2
rm -rf "$home" && mkdir -p "$home/media" || exit 1
python3 "$(dirname "$0")/make_tagged_media.py" "$home/media" || exit 1
cat > "$home/session.script" <<SCRIPT
tap 立即体验
tap 同意并继续
login demo velto-demo-2026
tap 进入云盘
open file://$home/media/shot-2024-07-14.jpg
open file://$home/media/shot-2023-01-01.jpg
open file://$home/media/shot-2025-05-05.jpg
uploads
timeline
quit
SCRIPT
"$host" --home "$home" --script "$home/session.script"
