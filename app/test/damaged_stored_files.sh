#!/bin/sh
# The files a first session (sign-in, two uploads) leaves in the home, each damaged in one of five
# forms before a later launch: the app starts, and the file is set aside (moved to "<file>.damaged",
# or "<file>.N.damaged", or a copy kept there) with a line naming it in the log (the home's lock,
# read before the log opens, tells it on the host's error output).
# Forms: cut (its first half kept), flipped (64 bytes in its middle inverted), empty, folder (a
# folder with a file inside in its place), unreadable (no read or write permission; as root the app
# runs without the capabilities that pass over a file's mode, so that the mode binds).
#
# What is covered, and how: the table below gives each file one form, the forms taken in turn down
# the list, so that each form meets several kinds of file: databases, their logs and indexes,
# property lists, keyed archives, journals, task lists, the keychain's key and items, device
# identifiers, certificates, crash records and cached pictures. Many files are damaged in one
# launch, where their readers do not depend on one another: four launches in all, each checking
# every file of its rows. The first two are signed in (the user's caches and queues are read only
# then), so nothing the sign-in needs is damaged in them; the last two damage what the sign-in
# reads: the keychain, the preferences and the emulator's stores. A database's own file and its log
# are never damaged in one launch (the file's check reads the log); a list and its journal neither;
# nor the splash records and the cached splash picture. A file found in the home and not in the
# table fails the test ("NOT in the table"), so a new stored file gets its row. Each form on each
# kind of file, and every header, frame and page fault of a database's files, is left to the unit
# tests (sqlite_files_test, plist_test, keyed_archive_test, keychain_test, file_manager_test, the
# transfer queues' tests). A file of no bytes takes only a folder or no permission (emptied, cut or
# flipped it is as it was), and so does a cached resource: it is kept as it was served, with
# nothing to check its bytes against, so only what cannot be read at all is told from a whole one.
# The received shares' list (filelist_folder_-10002) is not read at start but written anew from the
# service's answer: cut, flipped or emptied it is written over whole; a folder, or a file that may
# not be written, in its place is set aside first (its row).
# A row whose launch is marked "?" is for a file the first session leaves or not, as its saves fell
# (a list saved whole or with a journal, a download list written at its end): tried when there.
#
# What a row expects, when not "aside" (set aside and told):
#   remade  the emulator's certificates are made anew before they are read: written over (another
#           file in their place) instead of set aside.
#   whole   the file still reads whole, so nothing is set aside or said: flipped, the emulator's
#           database file has the bytes in its first page's unused space, and the newer pages in
#           its log; the table checks it whole (SQLite's integrity check on it after the launch).
#   wiped   the transient queues' folders are removed unread at their first load: a damaged list
#           in one is gone, never read.
# Left out: the log (only written), the cloud's content files (checked against their digest when one
# is asked for, never at start), the photo lists' caches (read when a photo list opens) and the
# usage report's body (written before each report and read right after).
# Each launch runs on a fresh copy of the first session's home at the same path: cached entries are
# named after paths in the home.
# Usage: damaged_stored_files.sh HOST HOME
. "$(dirname "$0")/this_machine_only.sh"
host=$1 root=$2
pristine=$root/pristine home=$root/home
rm -rf "$root" && mkdir -p "$home" "$root/files" || exit 1
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
printf 'first upload\n' > "$root/files/first.txt"
printf 'second upload\n' > "$root/files/second.txt"
printf 'login demo velto-demo-2026\ntap 进入云盘\nopen file://%s\nopen file://%s\nuploads\nquit\n' \
    "$root/files/first.txt" "$root/files/second.txt" > "$root/first.script"
"$host" --home "$home" --script "$root/first.script" --free-space 1000000000000 > "$root/first.out" 2>&1
grep -q "second.txt: finished" "$root/first.out" || { echo "the first session did not upload"; cat "$root/first.out"; exit 1; }
# Each launch runs on a copy at the same place: cached entries are named after paths in the home.
mv "$home" "$pristine" || exit 1
printf 'wait 60 signedin\nwait 60 idle\nstatus\nquit\n' > "$root/signedin.script"
printf 'wait 60 idle\nstatus\nquit\n' > "$root/launch.script"

# launch form file [expected]; "demo/" stands for "Library/Caches/.appdata/demo/".
table='
1 folder .lock
1 cut Documents/apm_exception.sqlite
1 flipped Documents/briefuserinfo.plist
1 empty Documents/firstStart.plist
1 unreadable Library/.advertising_id
1 cut Library/.persistent_device_id
1 flipped demo/ReportData/reportData.data
1 empty demo/filesystemcache/fileParentIndex.plist
1 folder demo/filesystemcache/filelist_folder_-10002.plist
1 unreadable demo/filesystemcache/folderGlobalOrderBy.plist
1 cut demo/temp/TaskInfo.xml wiped
1 flipped demo/upload/TaskInfo.xml
1 cut Library/Caches/.appdata/photoAutoBackup/demo/store.sqlite
1 empty emulator/cloud.db-shm
1 unreadable Library/Caches/CrashLog/.crash_record
1 folder,unreadable Library/Caches/URLCache/*
1? folder Library/Caches/.appdata/download/DownloadInfo.xml
1? flipped Library/Caches/.appdata/temp/DownloadInfo.xml wiped
1 folder emulator/tls/ca.pem remade
2 unreadable Documents/pid_key_channel.plist
2 empty Library/.vendor_id
2 folder demo/filesystemcache/fileParentIndex.plist.journal
2 cut demo/filesystemcache/filelist_folder_-11.plist
2 flipped demo/filesystemcache/folderOrderByIndex.plist
2 empty Library/Caches/.appdata/photoAutoBackup/demo_TransTask.xml
2 flipped Library/Caches/.appdata/photoAutoBackup/demo/store.sqlite-wal
2 unreadable Library/Caches/.appdata/photoAutoBackup/demo/store.sqlite-shm
2 folder emulator/accounts.db-shm
2? cut demo/upload/TaskInfo.xml.journal
2? unreadable Library/Private Documents/demo/download/FavoriteDownloadInfo.xml
2 folder Library/ux_crash.record
2 cut Library/Private Documents/splash.plist
2 unreadable emulator/tls/server.pem remade
3 flipped .keychain/items.bin
3 empty Library/Preferences/com.cloudvelto.client.plist
3 unreadable emulator/accounts.db
3 cut emulator/cloud.db-wal
3 folder emulator/seeded
4 cut .keychain/key
4 flipped Library/Preferences/com.cloudvelto.client.plist.bak
4 empty emulator/accounts.db-wal
4 flipped emulator/cloud.db whole
'
skipped='cloudvelto.log
emulator/content/
demo/filesystemcache/medialist
demo/ReportData/reportXmlData.xml'

run() {
    if [ "$(id -u)" = 0 ]; then
        # Root without the right to pass over a file's mode, still root: the tree may lie under a
        # folder only root may enter (a clone in a private temporary folder).
        setpriv --bounding-set=-dac_override,-dac_read_search "$@"
    else
        "$@"
    fi
}

damage() {
    size=$(wc -c < "$2")
    case $1 in
    cut) head -c $((size / 2)) "$2" > "$2.part" && mv "$2.part" "$2" ;;
    flipped) python3 -c 'import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = len(data) // 2
data[at:at + 64] = bytes(b ^ 0xFF for b in data[at:at + 64])
open(path, "wb").write(data)' "$2" ;;
    empty) : > "$2" ;;
    folder) rm -f "$2" && mkdir -p "$2/inside" ;;
    unreadable) chmod 000 "$2" ;;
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
fail() {
    failed=$((failed + 1)) status=1
    echo "$1"
}
# One path a line: "Library/Private Documents" has a space.
IFS='
'
# The plan, a line a file: launch|form|file|expected|optional. A row's file may be a pattern: the
# files it matches, smallest first, take the row's forms (a list split by ",") in turn.
plan=
for row in $(printf '%s\n' "$table" | sed '/^$/d; s| demo/| Library/Caches/.appdata/demo/|'); do
    launch=${row%% *} rest=${row#* }
    forms=${rest%% *} file=${rest#* } expected=aside optional=
    case $file in *" remade"|*" whole"|*" wiped") expected=${file##* } file=${file% *} ;; esac
    case $launch in *"?") optional=yes launch=${launch%"?"} ;; esac
    case $file in
    *"*"*) matches=$(cd "$pristine" && ls -rS $file 2>/dev/null) ;;
    *) matches=$file ;;
    esac
    n=0
    for match in $matches; do
        count=$(echo "$forms" | tr ',' '\n' | wc -l)
        form=$(echo "$forms" | tr ',' '\n' | sed -n "$((n % count + 1))p")
        plan="$plan$launch|$form|$match|$expected|$optional
"
        n=$((n + 1))
    done
done
for file in $(cd "$pristine" && find . -type f | sed 's|^\./||' | sort); do
    listed=
    for prefix in $(printf '%s\n' "$skipped" | sed 's|^demo/|Library/Caches/.appdata/demo/|'); do
        case $file in "$prefix"*) listed=yes ;; esac
    done
    printf '%s' "$plan" | cut -d'|' -f3 | grep -qxF "$file" && listed=yes
    [ -n "$listed" ] || fail "$file: NOT in the table"
done
for launch in 1 2 3 4; do
    rm -rf "$home" && cp -a "$pristine" "$home" && rm -f "$home/cloudvelto.log" && rm -rf "$root/before" || exit 1
    followCopiedBases "$home"
    lines=$(printf '%s' "$plan" | grep "^$launch|")
    for line in $lines; do
        form=$(echo "$line" | cut -d'|' -f2) file=$(echo "$line" | cut -d'|' -f3) optional=$(echo "$line" | cut -d'|' -f5)
        if [ ! -e "$pristine/$file" ]; then
            # Whether the first session leaves it depends on how its saves fell.
            [ -n "$optional" ] || fail "$form $file: NOT in the first session's home"
            continue
        fi
        damage "$form" "$home/$file"
        mkdir -p "$root/before/${file%/*}" && cp -a "$home/$file" "$root/before/$file"
        tried=$((tried + 1))
    done
    script=$root/launch.script
    [ "$launch" -le 2 ] && script=$root/signedin.script
    out=$root/out$launch.txt log=$root/log$launch.txt
    run "$host" --home "$home" --script "$script" --free-space 1000000000000 > "$out" 2>&1
    code=$?
    cp "$home/cloudvelto.log" "$log" 2>/dev/null
    [ $code = 0 ] || fail "launch $launch: exit status $code"
    # Started: it answers `status` (a question the launch puts up may come before its prompt line).
    grep -q "^server: " "$out" || fail "launch $launch: NOT started"
    [ "$launch" -le 2 ] && ! grep -q "^signed in: demo" "$out" && fail "launch $launch: NOT signed in"
    grep -E "cannot start|terminate|runtime error" "$out" | head -3
    told=$(cat "$log" "$out" 2>/dev/null | grep "set aside")
    for line in $lines; do
        form=$(echo "$line" | cut -d'|' -f2) file=$(echo "$line" | cut -d'|' -f3) expected=$(echo "$line" | cut -d'|' -f4)
        [ -e "$pristine/$file" ] || continue
        aside=$(cd "$home" && ls -d "$file".damaged "$file".[0-9]*.damaged 2>/dev/null | head -1)
        problems=
        case $expected in
        aside)
            [ -n "$aside" ] || problems="$problems, NOT set aside"
            printf '%s\n' "$told" | grep -qF "$file " || problems="$problems, NOT told in the log" ;;
        remade)
            [ -f "$home/$file" ] && ! cmp -s "$home/$file" "$root/before/$file" 2>/dev/null || problems="$problems, NOT made anew" ;;
        whole)
            [ -z "$aside" ] || problems="$problems, set aside though whole"
            python3 -c 'import sqlite3, sys
sys.exit(sqlite3.connect(sys.argv[1]).execute("pragma integrity_check").fetchone()[0] != "ok")' "$home/$file" ||
                problems="$problems, NOT whole" ;;
        wiped)
            [ -e "$home/$file" ] && cmp -s "$home/$file" "$root/before/$file" && problems="$problems, NOT removed" ;;
        esac
        [ -z "$problems" ] || fail "$launch $form $file:${problems#,}"
    done
done
echo "$tried files damaged in 4 launches, $failed failed"
exit $status
