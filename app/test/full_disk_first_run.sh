#!/bin/sh
# The first run on a full disk, from an empty home: the guide page and the service terms gone
# through cannot be marked, and the app says that space ran out, on that launch and on the next,
# which shows the pages again. Once space returns the marks are kept. A 40 MiB tmpfs in a mount
# namespace of this script's own; skipped (exit 77) where none can be had.
# Usage: full_disk_first_run.sh HOST HOME [OPTION...]
host=$1 home=$2
shift 2
if [ "${CV_FULL_DISK_INSIDE:-}" != 1 ]; then
    rm -rf "$home" "$home.scripts" && mkdir -p "$home" "$home.scripts" || exit 1
    if ! unshare -m true 2>/dev/null; then echo "skipped: no mount namespace"; exit 77; fi
    CV_FULL_DISK_INSIDE=1 exec unshare -m sh "$0" "$host" "$home" "$@"
fi
. "$(dirname "$0")/this_machine_only.sh"
mount -t tmpfs -o size=40m tmpfs "$home" || { echo "skipped: no tmpfs"; exit 77; }
scripts=$home.scripts
options="$*"
# A phone's guide page comes before the terms; a tablet has none.
guide="tap 立即体验\\n"
case "$options" in *tablet*) guide= ;; esac
status=0
launch() {
    printf '%b' "$2" > "$scripts/$1.script"
    echo "launch $1"
    # shellcheck disable=SC2086
    timeout 300 "$host" --home "$home" --script "$scripts/$1.script" --free-space 1000000000000 $options
    code=$?
    [ $code = 124 ] && echo "$1: no answer for 300 s"
    [ $code = 0 ] || status=1
}
# The embedded emulator keeps its store in the home: a launch with room makes it, and everything
# else it left goes, so that the app starts as newly installed.
launch setup "quit\n" > /dev/null
find "$home" -mindepth 1 -maxdepth 1 ! -name emulator -exec rm -rf {} +
# The sandbox's folders, then nothing left.
mkdir -p "$home/Documents" "$home/Library/Caches" "$home/Library/Preferences" "$home/tmp"
cat /dev/zero > "$home/filler" 2>/dev/null
echo "free: $(df -k --output=avail "$home" | tail -1 | tr -d " ") KiB"
pages="${guide}wait 60 shown 同意并继续\ntap 同意并继续"
launch full "$pages\nwait 60 shown 存储空间不足，您的设置无法保存，请清理设备的存储空间\nshow\ntap 确定\nquit\n"
launch again "$pages\nwait 60 shown 存储空间不足，您的设置无法保存，请清理设备的存储空间\ntap 确定\nquit\n"
rm -f "$home/filler"
launch room "$pages\nwait 60 shown 登录\nquit\n"
launch kept "wait 60 shown 登录\nquit\n"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
umount "$home"
exit $status
