#!/bin/sh
# Runs a host with a script in a fresh home, then copies the app's log (and any sanitizer report,
# which goes there too) to standard error, keeping the host's exit status.
# Usage: run_host.sh HOST HOME SCRIPT [OPTION...]
host=$1 home=$2 script=$3
shift 3
. "$(dirname "$0")/this_machine_only.sh"
rm -rf "$home" && mkdir -p "$home" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
# The device's free space is pinned: a nearly full disk of the machine would bring up the app's
# low-space reminder over the screens the script taps.
"$host" --home "$home" --script "$script" --free-space 1000000000000 "$@"
status=$?
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
