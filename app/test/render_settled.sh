#!/bin/sh
# Runs a host script that renders the screen right after a step and again a second later, then
# says whether the two pictures agree.
# Usage: render_settled.sh HOST HOME SCRIPT NOW.png LATER.png
. "$(dirname "$0")/this_machine_only.sh"
host=$1 home=$2 script=$3 now=$4 later=$5
rm -f "$now" "$later"
sh "$(dirname "$0")/run_host.sh" "$host" "$home" "$script" || exit $?
if cmp -s "$now" "$later"; then echo "the renders agree"; else echo "the renders differ"; fi
