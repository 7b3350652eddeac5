#!/bin/sh
# A home made by someone else under a loose umask (0755 folders, a 0644 preferences file): after a
# session of the app, started under umask 022, every folder under the home is 0700 and every file
# 0600 or stricter, the preferences file (with the login name and advertising key) among them.
# Usage: private_files.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 root=$2
home=$root/home
umask 022
rm -rf "$root" && mkdir -p "$home" "$root/files" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
printf 'an upload\n' > "$root/files/up.txt"
printf 'login demo velto-demo-2026\ntap 进入云盘\nopen file://%s\nuploads\nquit\n' "$root/files/up.txt" > "$root/session.script"
stat -c 'before: %a %n' "$home/Library" "$home/Library/Preferences/com.cloudvelto.client.plist" | sed "s|$home/||"
"$host" --home "$home" --script "$root/session.script" --free-space 1000000000000 | grep "up.txt: finished"
stat -c 'after: %a %n' "$home/Library" "$home/Library/Preferences/com.cloudvelto.client.plist" | sed "s|$home/||"
find "$home" -mindepth 1 ! -type l -perm /077 -printf 'not private: %m %P\n'
echo "folders: $(find "$home" -mindepth 1 -type d | wc -l), files: $(find "$home" -mindepth 1 -type f | wc -l)"
