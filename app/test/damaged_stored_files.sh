#!/bin/sh
# Every file a first session leaves in the home, damaged in one way (FORM) before a launch, one file
# at a time: the app starts, the file is set aside (moved to "<file>.damaged", or "<file>.N.damaged")
# and the log says so with a line naming it (what is read before the log opens, the home's lock and
# the emulator's files, is told on the host's error output).
# FORM: cut (its first half kept), flipped (64 bytes in its middle inverted), empty, folder (a
# folder with a file inside in its place), unreadable (no read or write permission; as root the app
# runs as the owner of the home, "nobody", so that the mode binds).
# Left out of the list: the log (only written) and the cloud's content files, which the emulator
# reads when one is asked for and checks against its digest then, never at start. A damage that
# leaves a file as it was (an empty file emptied, cut or flipped) is not a damage and not tried.
# The emulator's certificates are made anew before they are read: they may be written over instead
# (checked: another file is in their place after the launch).
# Usage: damaged_stored_files.sh HOST HOME FORM
. "$(dirname "$0")/this_machine_only.sh"
host=$1 root=$2 form=$3
pristine=$root/pristine home=$root/home
rm -rf "$root" && mkdir -p "$pristine" "$root/files" || exit 1
chmod 755 "$root"
sh "$(dirname "$0")/first_run_done.sh" "$pristine" || exit 1
printf 'first upload\n' > "$root/files/first.txt"
printf 'second upload\n' > "$root/files/second.txt"
printf 'login demo velto-demo-2026\ntap 进入云盘\nopen file://%s\nopen file://%s\nuploads\nquit\n' \
    "$root/files/first.txt" "$root/files/second.txt" > "$root/first.script"
"$host" --home "$pristine" --script "$root/first.script" --free-space 1000000000000 > "$root/first.out" 2>&1
grep -q "second.txt: finished" "$root/first.out" || { echo "the first session did not upload"; cat "$root/first.out"; exit 1; }
printf 'wait 60 idle\nstatus\nquit\n' > "$root/launch.script"

run() {
    if [ "$(id -u)" = 0 ]; then
        chown -R nobody "$home" && chmod 755 "$root" "$root/launch.script"
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}

damage() {
    size=$(wc -c < "$1")
    case $form in
    cut) [ "$size" -gt 0 ] || return 1
         head -c $((size / 2)) "$1" > "$1.part" && mv "$1.part" "$1" ;;
    flipped) [ "$size" -gt 0 ] || return 1
         python3 -c 'import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = len(data) // 2
data[at:at + 64] = bytes(b ^ 0xFF for b in data[at:at + 64])
open(path, "wb").write(data)' "$1" ;;
    empty) [ "$size" -gt 0 ] || return 1
         : > "$1" ;;
    folder) rm -f "$1" && mkdir -p "$1/inside" ;;
    unreadable) chmod 000 "$1" ;;
    esac
}

# A journal's header names the file it follows by inode, size and time; a copy of the home has new
# inodes, so each journal is made to follow its file's copy, as it followed the file.
followCopiedBases() {
    find "$1" -name '*.journal' -type f | python3 -c 'import os, struct, sys
for journal in sys.stdin.read().splitlines():
    base = os.stat(journal[:-len(".journal")])
    with open(journal, "r+b") as f:
        if f.read(4) == b"CVJ1":
            f.write(struct.pack("<QQQ", base.st_ino, base.st_size, base.st_mtime_ns))'
}

status=0 tried=0 failed=0
files=$(cd "$pristine" && find . -type f ! -name cloudvelto.log ! -path './emulator/content/*' | sed 's|^\./||' | sort)
# One path a line: "Library/Private Documents" has a space.
IFS='
'
for file in $files; do
    rm -rf "$home" && cp -a "$pristine" "$home" && rm -f "$home/cloudvelto.log" || exit 1
    followCopiedBases "$home"
    case $form:$file in
    # Read when a photo list opens, not at start; the usage report's body is written before each
    # report and read right after.
    *:*/filesystemcache/medialist*|*:*/ReportData/reportXmlData.xml) continue ;;
    # A cached resource is kept as it was served, with nothing to check its bytes against; only what
    # cannot be read at all is told from a whole one.
    cut:*/URLCache/*|flipped:*/URLCache/*|empty:*/URLCache/*) continue ;;
    esac
    damage "$home/$file" || continue
    tried=$((tried + 1))
    # A file made anew before it is read may be written over (a new file in its place) instead.
    remade=
    case $file in
    emulator/tls/*) [ -f "$home/$file" ] && cp "$home/$file" "$root/damaged.copy" && remade=yes ;;
    esac
    run "$host" --home "$home" --script "$root/launch.script" --free-space 1000000000000 > "$root/out.txt" 2>&1
    code=$?
    problems=
    [ $code = 0 ] || problems="$problems, exit status $code"
    # Started: it answers `status` (a question the launch puts up may come before its prompt line).
    grep -q "^server: " "$root/out.txt" || problems="$problems, NOT started"
    name=${file##*/}
    aside=$(cd "$home" && ls -d "$file".damaged "$file".[0-9]*.damaged 2>/dev/null | head -1)
    if [ -n "$remade" ] && [ -z "$aside" ]; then
        [ -f "$home/$file" ] && cmp -s "$home/$file" "$root/damaged.copy" && problems="$problems, NOT made anew"
    else
        [ -n "$aside" ] || problems="$problems, NOT set aside"
        cat "$home/cloudvelto.log" "$root/out.txt" 2>/dev/null | grep -F "$name" | grep -q "set aside" ||
            problems="$problems, NOT told in the log"
    fi
    if [ -n "$problems" ]; then
        failed=$((failed + 1)) status=1
        echo "$form $file:${problems#,}"
        grep -E "cannot|terminate|ERROR|runtime error" "$root/out.txt" | head -3
    fi
done
echo "$form: $tried files, $failed failed"
exit $status
