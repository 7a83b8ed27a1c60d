#!/usr/bin/env bash
# The whole test suite again, built with clang under AddressSanitizer + UndefinedBehaviorSanitizer
# (any report aborts) and under ThreadSanitizer, each in its own build folder. Benchmarks and
# examples stay out of these builds to keep them short. The ASan tree is the fuzz check's too
# (tools/asan_tree.sh), so what that check built already is not compiled again.
set -euo pipefail
source "$(dirname "$0")/../asan_tree.sh"

run_suite() {
  local sanitizer=$1 dir=$2
  echo "sanitizers: $sanitizer"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --no-tests=error --timeout 300
}

# Under ASan the runtime is a shared library linked into every program and shared object
# (tools/asan_tree.sh). clang 14's shared TSan runtime crashes at start-up on current kernels,
# so TSan uses the static runtime.
configure_thread_tree() {
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-stress-tsan" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=ON -DVEXA_SANITIZER=thread \
    -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_BUILD_EXAMPLES=OFF >/dev/null
}

# Reports end the test with a failure. The JVM that the JNI tests start uses SIGSEGV itself, so
# ASan leaves that signal alone (a real fault still kills the test).
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=0:handle_segv=0
# The JVM's own allocations live until exit; LeakSanitizer is told to leave libjvm alone.
export LSAN_OPTIONS=suppressions=$top/tools/checks/lsan-suppressions.txt
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tools/checks/tsan-suppressions.txt

configure_asan_tree
run_suite address,undefined "$asan_build"
configure_thread_tree
run_suite thread "$top/build-stress-tsan"
echo "sanitizers: both suites passed"
