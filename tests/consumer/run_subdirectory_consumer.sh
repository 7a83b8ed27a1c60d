#!/usr/bin/env bash
# Builds a program that adds the source tree with add_subdirectory() and links the vexa_audio::
# targets, out of tree, and runs it against the reference engine built beside it: no
# LD_LIBRARY_PATH, no JAVA_HOME, nothing from the project's own build tree.
# Usage: run_subdirectory_consumer.sh <project build dir> <C compiler> <C++ compiler>
set -euo pipefail
build=$(cd "$1" && pwd) cc=$2 cxx=$3
here=$(cd "$(dirname "$0")" && pwd)
source_top=$(cd "$here/../.." && pwd)
source "$here/consumer_checks.sh"
unset JAVA_HOME LD_LIBRARY_PATH CMAKE_PREFIX_PATH

work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-subdirectory.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Debug: the consumer compiles the library and the engine itself, and unoptimised is quicker;
# the engine's libraries as unity builds (the client file by file, as always): 21 s of
# processor time instead of 34.
cmake -S "$here/subdirectory" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVEXA_UNITY_BUILD_LIBRARIES=ON \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DVEXA_SOURCE_DIR="$source_top" \
  >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the add_subdirectory consumer does not configure"; }
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "the add_subdirectory consumer does not build"; }

program=$work/build/c_consumer
expect_no_paths_into "$program" "$build"
expect_loaded_from "$program" libhalvo_client.so "$work/build/vexa_audio/src"
expect_loaded_from "$program" libhalvo.so "$work/build/vexa_audio/reference_engine"
run_in "$work/run" "$program"
echo "a consumer of the source tree ran against the reference engine built beside it"
