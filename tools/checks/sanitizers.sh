#!/usr/bin/env bash
# The whole test suite again, built with clang under AddressSanitizer + UndefinedBehaviorSanitizer
# (any report aborts) and under ThreadSanitizer, each in its own build folder. Benchmarks and
# examples stay out of these builds to keep them short.
set -euo pipefail
source "$(dirname "$0")/../env.sh"

run_suite() {
  local sanitizer=$1 dir=$2 link=${3:-}
  echo "sanitizers: $sanitizer"
  CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXA_WERROR=ON -DVEXA_SANITIZER="$sanitizer" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
    -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --no-tests=error --timeout 300
}

# Under ASan the runtime is a shared library linked into every program and shared object, so
# the shared objects' -Wl,--no-undefined still holds; the loader finds it here. clang 14's
# shared TSan runtime crashes at start-up on current kernels, so TSan uses the static runtime.
runtime_dir=$(dirname "$(clang -print-file-name=libclang_rt.asan-x86_64.so)")
export LD_LIBRARY_PATH=$runtime_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# Reports end the test with a failure. The JVM that the JNI tests start uses SIGSEGV itself, so
# ASan leaves that signal alone (a real fault still kills the test).
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=0:handle_segv=0
# The JVM's own allocations live until exit; LeakSanitizer is told to leave libjvm alone.
export LSAN_OPTIONS=suppressions=$top/tools/checks/lsan-suppressions.txt
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tools/checks/tsan-suppressions.txt

run_suite address,undefined "$top/build-stress-asan" -shared-libsan
run_suite thread "$top/build-stress-tsan"
echo "sanitizers: both suites passed"
