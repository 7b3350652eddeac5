#!/bin/sh
# The embedded service's address: the unspecified, broadcast and multicast addresses, one this
# machine does not have and a name are refused with the reason; the loopback address is taken.
# Usage: server_address.sh CLOUDVELTO HOME
app=$1
home=$2
rm -rf "$home" && mkdir -p "$home" || exit 1
printf 'quit\n' > "$home/quit.script"
for address in 0.0.0.0 :: 255.255.255.255 224.0.0.1 192.0.2.1 localhost 127.0.0.1; do
    "$app" --home "$home/app" --server-address "$address" --script "$home/quit.script" </dev/null 2>&1 | grep -E '^(cannot use|cloudvelto: home)' | sed 's/home .*, server/home, server/; s/:[0-9]*, log .*//'
done
