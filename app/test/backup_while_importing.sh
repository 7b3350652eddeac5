#!/bin/sh
# Twelve photos of 230 KB imported while backup runs: each reaches the cloud backup folder exactly
# once, byte-identical, and no upload is left open on the service.
# Usage: backup_while_importing.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2
rm -rf "$home" && mkdir -p "$home/import" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
python3 "$(dirname "$0")/make_photos.py" "$home/import" 1 12 320 240 2 || exit 1
printf 'login demo velto-demo-2026\ntap 开启自动备份 #2\ntap 进入云盘\nbattery 2 0.5\nbackup on\nwait 60 backedup\nimport %s\nwait 60 backedup\nbackup\nquit\n' \
    "$home/import" > "$home/session.script"
"$host" --home "$home" --script "$home/session.script" --free-space 1000000000000
status=$?
db="$home/emulator/cloud.db"
sqlite3 "$db" "SELECT md5 FROM entries WHERE parent_id = (SELECT id FROM entries WHERE name = 'iPhone相册')" | sort > "$home/cloud.md5"
md5sum "$home"/import/*.png | cut -d' ' -f1 | sort > "$home/photos.md5"
printf 'cloud backup folder: %s files\n' "$(wc -l < "$home/cloud.md5")"
cmp -s "$home/cloud.md5" "$home/photos.md5" && echo "every photo once, byte-identical"
printf 'open uploads: %s\n' "$(sqlite3 "$db" "SELECT COUNT(*) FROM transfer_uploads")"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
