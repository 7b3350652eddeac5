#!/bin/sh
# A service that never answers, and one that sends a byte every 2 s: while the launch's sign-in and
# its other requests are out to it, `status` is answered and `quit` ends the app, which ends every
# request itself (each is held open for less than the 30 s idle time-out, a trickle without end).
# Usage: silent_peer.sh CLOUDVELTO HOME
app=$1 home=$2
here=$(dirname "$0")
status=0
rm -rf "$home" && mkdir -p "$home" || exit 1
sh "$here/first_run_done.sh" "$home/app" guide || exit 1
printf 'login demo velto-demo-2026\nquit\n' > "$home/login.script"
printf 'status\nquit\n' > "$home/status.script"
"$app" --home "$home/app" --script "$home/login.script" </dev/null 2>/dev/null | grep '^signed in' || exit 1
for mode in silent trickle; do
    rm -f "$home/port" "$home/held.txt"
    python3 "$here/silent_peer.py" $mode "$home/port" "$home/held.txt" &
    peer=$!
    tries=0
    while [ ! -s "$home/port" ] && [ $tries -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
    [ -s "$home/port" ] || { echo "the peer did not start"; kill $peer; exit 1; }
    echo "peer: $mode"
    # The limit only ends a hang: without the app's own end of its requests a trickle holds it forever.
    timeout 120 "$app" --home "$home/app" --server "http://127.0.0.1:$(cat "$home/port")" --script "$home/status.script" \
        </dev/null 2>/dev/null | grep -E '^(> |server: |signed in: )' | sed 's/:[0-9]*$/:PORT/' || status=1
    # The peer notes a connection once it has seen it closed.
    tries=0
    while [ ! -s "$home/held.txt" ] && [ $tries -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
    [ -s "$home/held.txt" ] || echo "no request of the app was seen to end"
    kill $peer
    wait $peer 2>/dev/null
    longest=$(sort -n -k2 "$home/held.txt" 2>/dev/null | tail -1 | cut -d' ' -f2)
    longest=${longest%.*}
    echo "requests ended by the app: $(grep -c . "$home/held.txt" 2>/dev/null), the longest held ${longest:-?} s"
    [ "${longest:-99}" -lt 30 ] && echo "every request ended before its idle time-out"
done
exit $status
