#!/bin/sh
# Three launches on one home: two photos backed up; the backup database replaced by bytes that are
# not a database, after which backup takes the backed-up state from the cloud (no photo uploaded
# again) and backs up a new photo; then a database that cannot be opened at all, which stops backup
# with the reason.
# Usage: damaged_backup_db.sh HOST HOME RESOURCES
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2 resources=$3
rm -rf "$home" && mkdir -p "$home" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
launch() {
    printf '%b' "$2" > "$home/$1.script"
    "$host" --home "$home" --script "$home/$1.script" --free-space 1000000000000 || status=1
}
cloudFiles() {
    printf 'cloud backup folder: %s files\n' "$(sqlite3 "$home/emulator/cloud.db" \
        "SELECT COUNT(*) FROM entries WHERE parent_id = (SELECT id FROM entries WHERE name = 'iPhone相册')")"
}
status=0
store="$home/Library/Caches/.appdata/photoAutoBackup/demo/store.sqlite"
launch first "login demo velto-demo-2026\ntap 开启自动备份 #2\ntap 进入云盘\nbattery 2 0.5\nbackup on\nimport $resources/toast_warning@2x.png\nimport $resources/toast_success@2x.png\nwait 60 backedup\nbackup\nquit\n"
cloudFiles
rm -f "$store-wal" "$store-shm"
printf 'not a database' > "$store"
launch second "wait 60 signedin\nwait 60 backedup\nbackup\nimport $resources/KestoBack.png\nwait 60 backedup\nbackup\nquit\n"
cloudFiles
[ -f "$store.damaged" ] && echo "set aside: store.sqlite.damaged"
[ -f "$store.rebuild" ] || echo "rebuilt"
rm -f "$store" "$store-wal" "$store-shm" && mkdir "$store"
launch third "wait 60 signedin\nwait 60 backedup\nbackup\nquit\n"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
