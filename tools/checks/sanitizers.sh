#!/usr/bin/env bash
# The whole test suite again, built with clang under AddressSanitizer + UndefinedBehaviorSanitizer
# (any report aborts) and under ThreadSanitizer, each in its own build folder. Benchmarks and
# examples stay out of these builds to keep them short.
set -euo pipefail
source "$(dirname "$0")/../env.sh"

# Compiled for build time: the libraries but the client as unity builds, and line tables for
# debug information (the file, line and function a report names, and no variables, which no
# report reads).
line_tables="-O2 -gline-tables-only -DNDEBUG"
asan_build=$top/build-stress-asan
tsan_build=$top/build-stress-tsan

# configure <sanitizer> <dir> [linker flags]: configures a sanitizer's tree, quietly unless it
# fails.
configure() {
  local sanitizer=$1 dir=$2 link=${3:-} log
  log=$(mktemp)
  CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" \
    -DVEXA_WERROR=ON -DVEXA_SANITIZER="$sanitizer" -DVEXA_UNITY_BUILD_LIBRARIES=ON \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
    -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_BUILD_EXAMPLES=OFF >"$log" 2>&1 ||
    { cat "$log" >&2; rm -f "$log"; return 1; }
  rm -f "$log"
}

run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --no-tests=error --timeout 300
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

# The two trees are configured side by side (a configure keeps one core busy).
configure address,undefined "$asan_build" -shared-libsan &
asan_configure=$!
configure thread "$tsan_build" &
tsan_configure=$!
status=0
wait "$asan_configure" || status=1
wait "$tsan_configure" || status=1
((status == 0)) || exit 1

echo "sanitizers: address,undefined"
cmake --build "$asan_build" -j "$jobs"
# While the ASan suite runs, the TSan tree builds at the lowest priority, in the time the suite
# leaves a core idle (its last tests run one beside another's end).
tsan_log=$(mktemp)
trap 'rm -f "$tsan_log"' EXIT
nice -n 19 cmake --build "$tsan_build" -j "$jobs" >"$tsan_log" 2>&1 &
tsan_compile=$!
run_tests "$asan_build" || status=1
tsan_built=0
wait "$tsan_compile" || tsan_built=$?
echo "sanitizers: thread"
cat "$tsan_log"
((status == 0 && tsan_built == 0)) || exit 1
run_tests "$tsan_build"
echo "sanitizers: both suites passed"
