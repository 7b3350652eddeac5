#!/bin/sh
# Runs a host twice on one home, as a person who quits and relaunches the app: the first script in
# a fresh home, then the second in what the first left; the app's log follows on standard error.
# Usage: run_host_twice.sh HOST HOME FIRST-SCRIPT SECOND-SCRIPT [OPTION...]
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2 first=$3 second=$4
shift 4
rm -rf "$home" && mkdir -p "$home" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
"$host" --home "$home" --script "$first" --free-space 1000000000000 "$@" || exit $?
echo "--- relaunch"
"$host" --home "$home" --script "$second" --free-space 1000000000000 "$@"
status=$?
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
