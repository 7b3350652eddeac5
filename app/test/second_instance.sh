#!/bin/sh
# A second copy of the app on a home another one runs on is refused with the reason, and the first
# runs on; once the first was killed (kill -9), its lock is gone and a copy starts on the home. The
# default home (no --home, $CLOUDVELTO_HOME) is refused in use as a chosen one is.
# Usage: second_instance.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 root=$2
home=$root/home
rm -rf "$root" && mkdir -p "$home" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
printf 'status\nquit\n' > "$root/second.script"
homeArgs="--home $home"

# Starts the first copy, reading its commands from a pipe held open on descriptor 3, and waits for
# its prompt.
startFirst() {
    rm -f "$root/in" && mkfifo "$root/in" || exit 1
    "$host" $homeArgs --free-space 1000000000000 < "$root/in" > "$root/first.out" 2>&1 &
    first=$!
    exec 3> "$root/in"
    deadline=$(($(date +%s) + 120))
    until grep -q "^cloudvelto: home" "$root/first.out"; do
        [ "$(date +%s)" -lt "$deadline" ] || { echo "the first copy did not start"; cat "$root/first.out"; exit 1; }
        sleep 1
    done
}
second() {
    "$host" $homeArgs --script "$root/second.script" --free-space 1000000000000 2>&1 |
        grep -E "^(the home folder|cannot use|cloudvelto: home|> status)" | sed "s|$root/||g; s|, server .*||"
}

startFirst
second
echo "status" >&3
echo "quit" >&3
exec 3>&-
wait $first
echo "first: exit status $?"
grep -A1 "^cloudvelto: home" "$root/first.out" | tail -1

startFirst
kill -9 $first
{ wait $first; } 2>/dev/null
exec 3>&-
echo "first killed"
second

homeArgs=
export CLOUDVELTO_HOME="$home"
startFirst
echo "default home:"
second
echo "quit" >&3
exec 3>&-
wait $first
