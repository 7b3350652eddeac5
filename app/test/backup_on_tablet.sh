#!/bin/sh
# Two launches on an empty tablet home, its first-run pages gone through by hand and no photo backup
# guide (a tablet has none): automatic backup switched on runs and backs up a photo; after a
# relaunch it runs again and backs up the next, and paused on a low battery it says so.
# Usage: backup_on_tablet.sh HOST HOME RESOURCES
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2 resources=$3
rm -rf "$home" && mkdir -p "$home" || exit 1
launch() {
    printf '%b' "$2" > "$home/$1.script"
    "$host" --device tablet --home "$home" --script "$home/$1.script" --free-space 1000000000000 || status=1
}
cloudFiles() {
    printf 'cloud backup folder: %s files\n' "$(sqlite3 "$home/emulator/cloud.db" \
        "SELECT COUNT(*) FROM entries WHERE parent_id = (SELECT id FROM entries WHERE name = 'iPad相册' OR name = 'iPhone相册')")"
}
status=0
launch first "tap 同意并继续\nlogin demo velto-demo-2026\nbattery 2 0.5\nbackup on\nimport $resources/toast_warning@2x.png\nwait 60 backedup\nuploads backup\nquit\n"
cloudFiles
launch second "wait 60 signedin\nbackup\nimport $resources/toast_success@2x.png\nwait 60 backedup\nuploads backup\nbattery 1 0.1\nbackup\nquit\n"
cloudFiles
exit $status
