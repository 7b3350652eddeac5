#!/bin/sh
# Runs the host as installed under a prefix of its own: the program in PREFIX/bin and a copy of its
# bundle in PREFIX/share/cloudvelto/resources, whose no-network page has its title marked, so that
# the page shown tells which bundle the program found.
# Usage: installed_copy.sh HOST RESOURCES PREFIX SCRIPT
. "$(dirname "$0")/this_machine_only.sh"
host=$1 resources=$2 prefix=$3 script=$4
rm -rf "$prefix" && mkdir -p "$prefix/bin" "$prefix/share/cloudvelto" || exit 1
ln "$host" "$prefix/bin/cloudvelto" 2>/dev/null || cp "$host" "$prefix/bin/cloudvelto" || exit 1
cp -R "$resources" "$prefix/share/cloudvelto/resources" || exit 1
page="$prefix/share/cloudvelto/resources/NetWorkError.html"
grep -q '<title>网络无法连接</title>' "$page" || { echo "no title to mark in $page"; exit 1; }
sed -i 's|<title>网络无法连接</title>|<title>网络无法连接 (installed)</title>|' "$page" || exit 1
exec sh "$(dirname "$0")/run_host.sh" "$prefix/bin/cloudvelto" "$prefix/home" "$script"
