#!/usr/bin/env bash
# Configures and builds the host tree (RelWithDebInfo, warnings as errors), with the tests and
# benchmarks on even in a folder tools/run.sh configured without them.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake -S "$top" -B "$build" -G Ninja -DVEXA_WERROR=ON -DVEXA_BUILD_TESTS=ON \
  -DVEXA_BUILD_BENCHMARKS=ON "$@"
cmake --build "$build" -j "$jobs"
