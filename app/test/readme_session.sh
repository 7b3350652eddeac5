#!/bin/sh
# Runs the README's first session as a person does on a first launch: its shell lines are run
# (all but the one that starts the app, whose place the host built here takes), then the host
# starts in a truly fresh home, with nothing written into it beforehand, and the session's commands
# are its input. Prints the time from the start to the prompt, and before it how much of that the
# app's main thread spent waiting for a processor (its run-queue wait, from /proc/PID/schedstat): a
# crowded machine makes a launch slow without the app doing anything wrong. A launch whose time
# less that wait is more than 10 s is reported as "slow launch": it catches a launch waiting out a
# timer (the sign-in's 60 s) or doing work it should not.
# With `relaunch`, the home is then moved to another folder and launched there once more: the
# first-run pages do not come back, a sign-in works, and no file of the home (but the log) names
# the folder the home was made in.
# Usage: readme_session.sh HOST README HOME [relaunch] [OPTION...]
. "$(dirname "$0")/this_machine_only.sh"
host=$1 readme=$2 home=$3
shift 3
relaunch=false
[ "$1" = relaunch ] && relaunch=true && shift

# The README's first session: its shell lines, or its commands without their notes.
block() {
    python3 "$(dirname "$0")/doc_check.py" extract "$readme" first "$1"
}

# Runs the host in the home $1 with the script $2 and the options given, printing its answers and,
# after its prompt line, the time the prompt took; then its log (and any sanitizer report) on
# standard error.
launch() {
    at=$1 script=$2
    shift 2
    start=$(date +%s%N)
    rm -f "$at.pid"
    # The device's free space is pinned: a nearly full disk of the machine would bring up the app's
    # low-space reminder over the screens the session taps.
    { "$host" --home "$at" --script "$script" --free-space 1000000000000 "$@" & echo $! > "$at.pid"
      wait $!; echo "host exit status $?"; } |
        while IFS= read -r line; do
            printf '%s\n' "$line"
            case $line in
            "cloudvelto: home "*)
                ms=$((($(date +%s%N) - start) / 1000000))
                pid=$(cat "$at.pid" 2>/dev/null)
                queued=$(awk '{ printf "%d", $2 / 1000000 }' "/proc/$pid/schedstat" 2>/dev/null)
                queued=${queued:-0}
                own=$((ms - queued))
                printf 'the main thread waited for a processor: %d.%03d s\n' $((queued / 1000)) $((queued % 1000))
                printf 'launch to prompt: %d.%03d s\n' $((ms / 1000)) $((ms % 1000))
                [ "$own" -gt 10000 ] &&
                    echo "slow launch: the prompt came after more than 10 s besides waiting for a processor"
                ;;
            esac
        done
    rm -f "$at.pid"
    [ -f "$at/cloudvelto.log" ] && cat "$at/cloudvelto.log" >&2
    return 0
}

shell=$(block shell) && commands=$(block session) && [ -n "$shell" ] && [ -n "$commands" ] ||
    { echo "no sample session in $readme" >&2; exit 1; }
rm -rf "$home" "$home.moved" || exit 1
printf '%s\n' "$shell" | grep -v '^\./run\.sh' | sh -e || exit 1
printf '%s\n' "$commands" > "$home.script"
launch "$home" "$home.script" "$@"
$relaunch || exit 0

# The same home from another folder, as a copied home is used.
mv "$home" "$home.moved" || exit 1
printf 'show\nlogin demo velto-demo-2026\nquit\n' > "$home.relaunch.script"
echo "relaunched in another folder"
launch "$home.moved" "$home.relaunch.script" "$@"
grep -rlF --exclude=cloudvelto.log "$home" "$home.moved" | sed 's/^/names its old folder: /'
exit 0
