#!/usr/bin/env bash
# Measures what CI pays for a cold run: a fresh clone of the committed HEAD in a temporary folder,
# an empty compiler cache of its own, and by default two cores. Prints the wall time of the build
# and of the test phase, the number of test processes and the largest test executable, then where
# the time went: the targets that took longest to compile and link, and the slowest test entries.
# --test-jobs sets how many entries run at once (default: four per core, as test.sh runs them):
# entries that mostly wait on real time leave their core idle.
#   scripts/ci-budget.sh [--cores N] [--first-cpu K] [--test-jobs J] [--keep]
set -euo pipefail
cores=2
first=0
keep=0
test_jobs=
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --first-cpu) first="$2"; shift 2 ;;
    --test-jobs) test_jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--cores N] [--first-cpu K] [--test-jobs J] [--keep]" >&2; exit 2 ;;
  esac
done
test_jobs=${test_jobs:-$((cores * 4))}

repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/cv-ci-budget.XXXXXX)
cleanup() { [ "$keep" = 1 ] && echo "kept: $work" || rm -rf "$work"; }
trap cleanup EXIT

git clone -q "$repo" "$work/src"
cd "$work/src"
"$repo/scripts/install-deps.sh"

cpus=$(seq -s, "$first" $((first + cores - 1)))
export CCACHE_DIR="$work/ccache"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
. scripts/sanitizer-env.sh   # the clone's own, as CI runs it

start=$(date +%s)
taskset -c "$cpus" cmake -S . -B build/debug -G Ninja -DCMAKE_C_COMPILER=clang-16 \
  -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCV_SANITIZE=ON -DCV_TESTS=ON -DCV_WERROR=ON --graphviz=build/debug/layers/targets.dot >/dev/null
python3 scripts/check_layers.py build/debug/layers/targets.dot
taskset -c "$cpus" cmake --build build/debug -j"$cores" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
built=$(date +%s)
set +e
(cd build/debug && taskset -c "$cpus" ctest -j"$test_jobs" --output-on-failure >"$work/test.log" 2>&1)
status=$?
set -e
tested=$(date +%s)

processes=$(cd build/debug && ctest -N | sed -n 's/^Total Tests: //p')
largest=$(find build/debug/bin -maxdepth 1 -name 'test_*' -type f -printf '%s %f\n' | sort -rn | head -1)
grep -E "^[0-9]+% tests passed" "$work/test.log" || tail -3 "$work/test.log"
printf 'cores: %s, test jobs: %s\nbuild: %d min %02d s\ntest phase: %d min %02d s\ntotal: %d min %02d s\n' "$cores" "$test_jobs" \
  $(((built - start) / 60)) $(((built - start) % 60)) $(((tested - built) / 60)) $(((tested - built) % 60)) \
  $(((tested - start) / 60)) $(((tested - start) % 60))
printf 'test processes: %s\nlargest test executable: %s (%d MB)\n' "$processes" "${largest#* }" \
  $(( ${largest%% *} / 1048576 ))
# Where the time went: compile and link seconds per target (from ninja's log), slowest entries.
echo "compile and link seconds by target (top 10):"
awk 'NR > 1 { t = $4; sub(/^CMakeFiles\//, "", t); sub(/\.dir\/.*/, "", t); sub(/^bin\//, "", t); s[t] += ($2 - $1) / 1000 }
     END { for (k in s) printf "  %7.1f %s\n", s[k], k }' build/debug/.ninja_log | sort -rn | head -10
echo "slowest test entries (top 10):"
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/  \2 \1/p' "$work/test.log" | sort -rn | head -10 |
  cut -c1-120
if [ "$status" -ne 0 ]; then
  # What failed and why, before the folder goes: the entries ctest names and their failure lines.
  sed -n '/^The following tests FAILED:/,$p' "$work/test.log" | cut -c1-160
  echo "failure lines:"
  grep -E '\*\*\*(Failed|Timeout|Exception)|: Failure$|^\[  FAILED  \]|wait failed|still not shown|still shown|nothing on the screen shows|ERROR|runtime error|LeakSanitizer' \
    "$work/test.log" | cut -c1-200 | head -60
fi
exit $status
