#!/bin/sh
# Three launches on one home: uploads queued while offline, then listed by the first `uploads` of
# the next launch (which waits for the stored sign-in and the user's queue), then a keychain file
# damaged between launches, which is set aside with a word to the user.
# Usage: relaunch.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2
rm -rf "$home" && mkdir -p "$home/files" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
for n in 1 2 3; do printf 'relaunch %s\n' "$n" > "$home/files/relaunch-$n.txt"; done
launch() {
    printf '%b' "$2" > "$home/$1.script"
    "$host" --home "$home" --script "$home/$1.script" --free-space 1000000000000 || status=1
}
status=0
launch first "login demo velto-demo-2026\ntap 进入云盘\nnet none\nopen file://$home/files/relaunch-1.txt\nopen file://$home/files/relaunch-2.txt\nopen file://$home/files/relaunch-3.txt\nquit\n"
launch second "uploads\nquit\n"
printf 'not a keychain' > "$home/.keychain/items.bin"
launch third "status\nquit\n"
[ -f "$home/.keychain/items.bin.damaged" ] && echo "set aside: items.bin.damaged"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
