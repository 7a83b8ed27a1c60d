#!/usr/bin/env bash
# Configures and builds the host tree (RelWithDebInfo, warnings as errors).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake -S "$top" -B "$build" -G Ninja -DVEXA_WERROR=ON "$@"
cmake --build "$build" -j "$jobs"
