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
# No fake stacks for returned frames, a smaller quarantine and no returning memory to the system:
# the sanitizer's own bookkeeping took about 40% of the test time.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# clang 16's runtime looks for llvm-symbolizer beside itself, where Debian has none: name the one installed.
for s in /usr/lib/llvm-16/bin/llvm-symbolizer /usr/bin/llvm-symbolizer; do
  if [ -x "$s" ]; then export ASAN_SYMBOLIZER_PATH="$(readlink -f "$s")"; break; fi
done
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
