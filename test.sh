#!/usr/bin/env bash
# Builds every test suite (clang, Debug with line tables only, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs them.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
jobs=$(nproc)
# The sanitized build takes about 6 GB; say so before a full disk shows up as a failed link.
free_kb=$(df -Pk . | awk 'NR==2 {print $4}')
if [ "${free_kb:-0}" -lt 8000000 ]; then
  echo "test.sh: only $((free_kb / 1024)) MB free here; the sanitized build needs about 6 GB" >&2
fi
cmake -S . -B build/debug -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCV_SANITIZE=ON -DCV_TESTS=ON -DCV_WERROR=ON --graphviz=build/debug/layers/targets.dot >/dev/null
# The libraries' links and includes against the layer table (cmake/Layers.cmake), before compiling.
python3 scripts/check_layers.py build/debug/layers/targets.dot
cmake --build build/debug -j"$jobs"
. scripts/sanitizer-env.sh
cd build/debug
# Four entries per core: most entries spend most of their time waiting on real time (the host's
# scripts wait for screens, the DLNA renderers for their answers), which leaves a core idle. Fewer
# where memory is short: a sanitized entry holds up to about 600 MB.
test_jobs=$((jobs * 4))
memory_jobs=$(awk '/^MemAvailable:/ {print int($2 / 600000)}' /proc/meminfo)
if [ "${memory_jobs:-0}" -ge 1 ] && [ "$memory_jobs" -lt "$test_jobs" ]; then test_jobs=$memory_jobs; fi
test_jobs=${CV_TEST_JOBS:-$test_jobs}
# No entry is run again: a test that fails once fails the run, with its output in the log.
ctest --output-on-failure -j"$test_jobs" "$@"
