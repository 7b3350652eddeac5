#!/bin/sh
# A home on a full disk: a 40 MiB tmpfs, mounted in a mount namespace of this script's own. The
# stored sign-in of a launch fails and puts up its question: the next lines are answered from inside
# its wait (show, tap 确定, status, quit) rather than never. With a little space left, an upload too
# large for it says that space ran out. Once space returns the app signs in.
# Where no mount namespace or tmpfs can be had, the test is skipped (exit 77).
# Usage: full_disk.sh HOST HOME
host=$1 home=$2
if [ "${CV_FULL_DISK_INSIDE:-}" != 1 ]; then
    rm -rf "$home" "$home.scripts" && mkdir -p "$home" "$home.scripts" || exit 1
    if ! unshare -m true 2>/dev/null; then echo "skipped: no mount namespace"; exit 77; fi
    CV_FULL_DISK_INSIDE=1 exec unshare -m sh "$0" "$@"
fi
mount -t tmpfs -o size=40m tmpfs "$home" || { echo "skipped: no tmpfs"; exit 77; }
scripts=$home.scripts
sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
status=0
launch() {
    printf '%b' "$2" > "$scripts/$1.script"
    timeout 300 "$host" --home "$home" --script "$scripts/$1.script" --free-space 1000000000000
    code=$?
    [ $code = 124 ] && echo "$1: no answer for 300 s"
    [ $code = 0 ] || status=1
}
# Fills the disk but for about $1 KiB.
fill() {
    rm -f "$home/filler"
    free=$(df -k --output=avail "$home" | tail -1)
    [ "$free" -gt "$1" ] && dd if=/dev/zero of="$home/filler" bs=1K count=$((free - $1)) 2>/dev/null
    echo "free: $(df -k --output=avail "$home" | tail -1 | tr -d " ") KiB"
}
launch first "login demo velto-demo-2026\ntap 进入云盘\nquit\n"
fill 0
launch full "wait 60 signedin\nstatus\nquit\n"
rm -f "$home/filler"
dd if=/dev/zero of="$scripts/big.bin" bs=1M count=8 2>/dev/null
launch room "wait 60 signedin\nstatus\nquit\n"
fill 2048
launch little "wait 60 signedin\nopen file://$scripts/big.bin\nuploads\nquit\n"
rm -f "$home/filler"
launch back "wait 60 signedin\nstatus\nquit\n"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
umount "$home"
exit $status
