#!/usr/bin/env bash
# Runs the test phase of a built tree on a few pinned cores with more entries than cores (and, if
# asked, busy loops on the same cores and writers that keep the disk busy, as a build beside it
# does), as a crowded CI machine runs it, then prints the entries that failed. The sanitizer
# settings are test.sh's. Nothing is built: build the tree first.
#   scripts/crowded-tests.sh [--build DIR] [--cpus LIST] [--jobs N] [--hogs N] [--disk N] [--runs N] [-- CTEST-ARGS...]
# Defaults: build/debug, cpus 0-1, 8 jobs (four entries a core), no hogs, no disk writers, one run.
# Each disk writer writes files of 8 MB and syncs them, over and over, in a folder of its own on the
# build tree's disk (at most 64 MB each, removed on exit). CTEST-ARGS pick entries (-R PATTERN,
# -E PATTERN). Exit status: 0 when every run passed.
#   scripts/crowded-tests.sh --hogs 2 --disk 2 -- -R 'CloudVeltoHost|EmulatorTest'
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/debug
cpus=0-1
jobs=8
hogs=0
disk=0
runs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --hogs) hogs=$2; shift 2 ;;
    --disk) disk=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--build DIR] [--cpus LIST] [--jobs N] [--hogs N] [--disk N] [--runs N] [-- CTEST-ARGS...]" >&2; exit 2 ;;
  esac
done
for n in "$jobs" "$hogs" "$disk" "$runs"; do
  case "$n" in ''|*[!0-9]*) echo "$0: counts are whole numbers, not '$n'" >&2; exit 2 ;; esac
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build is no built test tree" >&2; exit 2; }

. "$repo/scripts/sanitizer-env.sh"

# Busy loops on the same cores and disk writers, ended (each by its own id) however the script
# ends; each writer also stops by itself once this script is gone, and its folder is removed.
load_pids=()
disk_root=
stop_load() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null; done
  load_pids=()
  [ -n "$disk_root" ] && rm -rf "$disk_root"
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for _ in $(seq 1 "$hogs"); do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  load_pids+=($!)
done
if [ "$disk" -gt 0 ]; then
  disk_root=$(mktemp -d "$build/crowded-disk.XXXXXX") || exit 2
  for n in $(seq 1 "$disk"); do
    # Eight files of 8 MB in turn, each written and synced to the disk, while this script lives.
    taskset -c "$cpus" sh -c '
      owner=$1 folder=$2
      mkdir -p "$folder" || exit 1
      i=0
      while kill -0 "$owner" 2>/dev/null; do
        dd if=/dev/zero of="$folder/f$((i % 8))" bs=1M count=8 conv=fsync status=none || exit 1
        i=$((i + 1))
      done' disk-writer "$$" "$disk_root/w$n" &
    load_pids+=($!)
  done
fi

log=$(mktemp /tmp/cv-crowded.XXXXXX)
failed_runs=0
for run in $(seq 1 "$runs"); do
  start=$(date +%s)
  (cd "$build" && taskset -c "$cpus" ctest -j"$jobs" --output-on-failure "$@") >"$log" 2>&1
  status=$?
  took=$(($(date +%s) - start))
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  echo "run $run of $runs: cpus $cpus, $jobs jobs, $hogs hog(s), $disk disk writer(s), $((took / 60)) min $((took % 60)) s: ${summary:-no summary (status $status)}"
  # ctest's closing list: "  12 - Name (Failed)" or "(Timeout)".
  failures=$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\)$/  failed: \1/p')
  if [ -n "$failures" ] || [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    printf '%s\n' "${failures:-  (ctest ended with status $status; see $log)}"
    cp "$log" "$log.run$run"
    echo "  output: $log.run$run"
  fi
done
rm -f "$log"
[ "$failed_runs" -eq 0 ]
