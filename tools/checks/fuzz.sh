#!/usr/bin/env bash
# Runs each fuzzer for a bounded time (FUZZ_SECONDS, 60 by default, fixed seed; the sound-file
# fuzzer SOUND_FUZZ_SECONDS, 30; the capture reader's CAPTURE_FUZZ_SECONDS, 30) from its committed seed corpus; any crash, sanitizer report,
# leak or memory limit passed fails the check. New inputs go to a scratch folder, never into the
# committed corpus. libFuzzer's progress goes to a file in the build folder (printed below on
# failure, with the reproducers).
set -euo pipefail
source "$(dirname "$0")/../env.sh"
fuzz_build=$top/build-stress-fuzz
seconds=${FUZZ_SECONDS:-60}

# libFuzzer links the static sanitizer runtime into the program, so the shared objects are
# linked without -Wl,--no-undefined (VEXA_SANITIZED). Compiled for build time as the sanitizer
# check's builds are: the libraries but the client as unity builds, line tables only.
line_tables="-O2 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" \
  -DVEXA_UNITY_BUILD_LIBRARIES=ON \
  -DVEXA_WERROR=ON -DVEXA_SANITIZER=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DVEXA_BUILD_FUZZERS=ON -DVEXA_BUILD_TESTS=OFF -DVEXA_BUILD_BENCHMARKS=OFF \
  -DVEXA_BUILD_EXAMPLES=OFF >/dev/null
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:handle_segv=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run_fuzzer <target> <committed corpus folder> [seconds [libFuzzer flags...]]: builds the target
# (a no-op once built) and runs it. The fuzzers move into their own asset folders at start-up, so reproducers are sent
# to the scratch folder by an absolute prefix; they are printed as base64.
run_fuzzer() {
  local target=$1 corpus=$2 time=${3:-$seconds} log=$fuzz_build/$1.log status=0 reproducer
  local work=$scratch/$target
  cmake --build "$fuzz_build" -j "$jobs" --target "$target"
  mkdir -p "$work/corpus"
  echo "fuzz: $target for $time s, progress in $log"
  "$fuzz_build/fuzz/$target" -seed=1 -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${@:4}" -artifact_prefix="$work/" "$work/corpus" "$corpus" >"$log" 2>&1 ||
    status=$?
  if ((status != 0)); then
    echo "fuzz: $target failed (status $status); the end of $log:" >&2
    tail -n 80 "$log" >&2
    for reproducer in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -e "$reproducer" ] && { echo "fuzz: reproducer $(basename "$reproducer"):"; base64 "$reproducer"; }
    done
    return "$status"
  fi
  echo "fuzz: $target: $(sed -n 's/^stat::number_of_executed_units: //p' "$log") executions," \
    "no crash, leak or timeout"
}

# All built first, then run side by side on two cores: the API fuzzer on one, the sound-file
# fuzzer and then the capture reader's on the other, so that the check takes no longer.
cmake --build "$fuzz_build" -j "$jobs" --target api_sequence_fuzzer sound_file_fuzzer \
  capture_reader_fuzzer
run_fuzzer api_sequence_fuzzer "$top/fuzz/corpus" &
api_fuzzer=$!
# The decoder under a memory limit: its inputs decode with a 64 MiB cap (set by the fuzzer).
# The capture reader's chunks are capped at 64 MiB as well.
{
  run_fuzzer sound_file_fuzzer "$top/fuzz/sound_corpus" "${SOUND_FUZZ_SECONDS:-30}" -malloc_limit_mb=96 &&
    run_fuzzer capture_reader_fuzzer "$top/fuzz/capture_corpus" "${CAPTURE_FUZZ_SECONDS:-30}" \
      -malloc_limit_mb=96
} &
sound_fuzzer=$!
status=0
wait "$api_fuzzer" || status=1
wait "$sound_fuzzer" || status=1
exit "$status"
