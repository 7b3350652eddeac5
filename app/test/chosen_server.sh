#!/bin/sh
# A launch with `--server` pointing at a running cloudvelto-server: every connection the app opens
# goes to that server; none to the bundle's addresses (the configuration host, the analytics
# collector, the account service, the ad server) or a proxy standing in for a name. The app runs
# under strace, which lists its connections; without strace or where it may not trace, the test is
# skipped (exit 77).
# Usage: chosen_server.sh HOST SERVER HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 server=$2 root=$3
command -v strace > /dev/null || { echo "skipped: no strace"; exit 77; }
strace -f -o /dev/null true 2> /dev/null || { echo "skipped: strace may not trace here"; exit 77; }
rm -rf "$root" && mkdir -p "$root/home" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$root/home" || exit 1
"$server" --data "$root/data" > "$root/server.out" 2>&1 &
serving=$!
deadline=$(($(date +%s) + 120))
until grep -q "^CloudVelto emulator at " "$root/server.out" || [ "$(date +%s)" -ge "$deadline" ]; do
    sleep 1
done
url=$(sed -n 's/^CloudVelto emulator at //p' "$root/server.out")
[ -n "$url" ] || { echo "the server did not start"; cat "$root/server.out"; kill $serving; exit 1; }
port=${url##*:}
printf 'wait 60 idle\nstatus\nquit\n' > "$root/launch.script"
strace -f -qq -e trace=connect -o "$root/connections.txt" \
    "$host" --home "$root/home" --server "$url" --script "$root/launch.script" --free-space 1000000000000 |
    grep "^server: " | sed "s|$url|URL|"
kill $serving
wait $serving 2> /dev/null
# Connections to addresses (AF_INET, AF_INET6), by port and address.
grep -o 'sin6\?_port=htons([0-9]*), [a-z0-9_]*=[a-z_]*([^)]*)' "$root/connections.txt" |
    sed 's/sin6\?_port=htons(\([0-9]*\)), [a-z0-9_]*=[a-z_]*(\(.*\))/\2 \1/' | sort | uniq -c > "$root/destinations.txt"
echo "connections to the server: $(awk -v p="$port" '$3 == p { n += $1 } END { print n + 0 }' "$root/destinations.txt")"
awk -v p="$port" '$3 != p { print "connection elsewhere: " $2 " port " $3 " (" $1 " times)" }' "$root/destinations.txt"
