# The sanitizers' settings for a test run, sourced by ./test.sh, scripts/crowded-tests.sh and
# scripts/ci-budget.sh, so that each runs the tests as CI does.
# No fake stacks for returned frames, a smaller quarantine and no returning memory to the system:
# the sanitizer's own bookkeeping took about 40% of the test time.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# clang 16's runtime looks for llvm-symbolizer beside itself, where Debian has none: name the one
# installed. The leak check's exceptions name functions, which only a symbolizer can read.
for s in /usr/lib/llvm-16/bin/llvm-symbolizer /usr/bin/llvm-symbolizer; do
  if [ -x "$s" ]; then export ASAN_SYMBOLIZER_PATH="$(readlink -f "$s")"; break; fi
done
