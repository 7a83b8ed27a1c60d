#!/usr/bin/env bash
# Runs the API-sequence fuzzer for a bounded time (FUZZ_SECONDS, 60 by default, fixed seed)
# from the committed seed corpus; any crash, sanitizer report or leak fails the check. New
# inputs go to a scratch folder, never into the committed corpus.
set -euo pipefail
source "$(dirname "$0")/../env.sh"
fuzz_build=$top/build-stress-fuzz
seconds=${FUZZ_SECONDS:-60}

# libFuzzer links the static sanitizer runtime into the program, so the shared objects are
# linked without -Wl,--no-undefined (VEXA_SANITIZED).
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXA_WERROR=ON -DVEXA_SANITIZER=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DVEXA_BUILD_FUZZERS=ON -DVEXA_BUILD_TESTS=OFF -DVEXA_BUILD_BENCHMARKS=OFF \
  -DVEXA_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$fuzz_build" -j "$jobs" --target api_sequence_fuzzer
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:handle_segv=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
# The fuzzer moves into its own asset folder at start-up, so reproducers are sent here by an
# absolute prefix; they are printed below.
status=0
"$fuzz_build/fuzz/api_sequence_fuzzer" -seed=1 -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$scratch/" \
  "$scratch/corpus" "$top/fuzz/corpus" || status=$?
if [ "$status" -ne 0 ]; then
  for reproducer in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-*; do
    [ -e "$reproducer" ] && { echo "fuzz: reproducer $(basename "$reproducer"):"; base64 "$reproducer"; }
  done
  exit "$status"
fi
