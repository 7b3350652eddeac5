#!/bin/sh
# A received share saved into a space its files already fill: the emulator refuses it as it refuses
# an upload past the capacity, and the received shares' screen says the save failed.
# Usage: full_space_save.sh HOST HOME SCRIPT
host=$1 home=$2 script=$3
. "$(dirname "$0")/this_machine_only.sh"
rm -rf "$home" && mkdir -p "$home" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
printf 'login demo velto-demo-2026\nwait 60 idle\nquit\n' > "$home/seed.script"
"$host" --home "$home" --script "$home/seed.script" --free-space 1000000000000 >/dev/null || exit 1
sqlite3 "$home/emulator/cloud.db" "UPDATE users SET capacity = (SELECT SUM(size) FROM entries e
    WHERE e.user_id = users.id AND e.md5 IS NOT NULL) WHERE login_name = 'demo'" || exit 1
echo "demo's capacity: what its files hold"
"$host" --home "$home" --script "$script" --free-space 1000000000000
status=$?
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
