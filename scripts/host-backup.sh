#!/bin/bash
# Backs up N generated photos (48 x 48 PNGs of random pixels, each different) through the host from
# a fresh home, with the photo library imported at once and backup on, and prints the host's
# /proc figures every 2 s: photos in the cloud's photo folder, photos the backup's own store has
# recorded (the library's import is over once it holds all N), bytes written, CPU ticks (1/100 s)
# and peak resident size. Once all N are in the cloud the host waits (up to LIMIT s from the
# import) for the backup to have taken them, nothing pending, and prints its `backup` state; then
# the script prints how many photos the cloud holds, how many distinct contents, and the host's
# verdict. It stops there, when the host ends, or at Ctrl-C.
#   scripts/host-backup.sh HOST N HOME [CPUS] [LIMIT]
# HOST is a built cloudvelto (a Release build for figures), HOME an empty folder to use.
set -u
host=$1 n=$2 home=$3 cpus=${4:-0} limit=${5:-3600}
repo=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$home" && mkdir -p "$home/import" || exit 1
sh "$repo/app/test/first_run_done.sh" "$home" || exit 1
python3 "$repo/app/test/make_photos.py" "$home/import" 0 "$n" 48 48 5 || exit 1
printf 'login demo velto-demo-2026\ntap 开启自动备份 #2\ntap 进入云盘\nbattery 2 0.5\nbackup on\nwait 3\nimport %s\nwait %s backedup\nbackup\n' \
  "$home/import" "$limit" > "$home/session.script"
taskset -c "$cpus" "$host" --home "$home" --script "$home/session.script" --free-space 1000000000000 > "$home/host.out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
db="$home/emulator/cloud.db"
count() { sqlite3 "$db" "SELECT COUNT(*) FROM entries WHERE parent_id = (SELECT id FROM entries WHERE name = 'iPhone相册')" 2>/dev/null; }
recorded() {
  local store
  store=$(find "$home" -path '*photoAutoBackup/*/store.sqlite' 2>/dev/null | head -1)
  [ -n "$store" ] && sqlite3 "file:$store?mode=ro" "SELECT COUNT(*) FROM ZASSETINFO" 2>/dev/null
}
# What the host said once its wait for the backup ended: its `backup` line, or the failed wait.
verdict() { sed -n '/^> wait [0-9]* backedup/,$p' "$home/host.out" | grep '^backup: \|wait failed'; }
start=$(date +%s)
while kill -0 $pid 2>/dev/null; do
  sleep 2
  done_count=$(count)
  io=$(awk '/^write_bytes/{print $2}' /proc/$pid/io 2>/dev/null)
  cpu=$(awk '{print $14+$15}' /proc/$pid/stat 2>/dev/null)
  hwm=$(awk '/VmHWM/{print $2}' /proc/$pid/status 2>/dev/null)
  echo "$(( $(date +%s) - start )) s: ${done_count:-0} backed up, $(recorded || echo 0) recorded, write_bytes $io, utime+stime $cpu ticks, VmHWM $hwm kB, load $(cut -d' ' -f1 /proc/loadavg)"
  # All N in the cloud: the host's own verdict follows (its `backup` line, or its failed wait).
  [ "${done_count:-0}" -ge "$n" ] && verdict >/dev/null && break
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null
sqlite3 "$db" "SELECT COUNT(*) || ' photos, ' || COUNT(DISTINCT md5) || ' distinct' FROM entries WHERE parent_id = (SELECT id FROM entries WHERE name = 'iPhone相册')"
verdict || echo "the host gave no verdict"
