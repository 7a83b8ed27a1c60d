#!/usr/bin/env bash
# Sourced by abi/update-baseline.sh and tools/checks/abi.sh. Builds, in a clean tree of its
# own and with the compiler pinned (the debug info that the descriptions are read from
# depends on compiler and flags), the two binaries whose ABI is kept in abi/:
#   libhalvo_client.so            the exports and the public records;
#   libhalvo_engine_interface_probe.so  the engine interface the library is compiled against.
set -euo pipefail
abi_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
abi_build=${VEXA_ABI_BUILD_DIR:-$abi_top/build-abi}
source "$abi_top/tools/env.sh"
# name of the description in abi/ -> binary in the ABI build tree
declare -A abi_binaries=(
  [libhalvo_client.abi]=src/libhalvo_client.so
  [halvo_engine_interface.abi]=abi/libhalvo_engine_interface_probe.so
)

rm -rf "$abi_build"
mkdir -p "$abi_build"
abi_log=$abi_build/abi-build.log
cmake -S "$abi_top" -B "$abi_build" -G Ninja --log-level=WARNING \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_C_FLAGS= -DCMAKE_CXX_FLAGS= -DVEXA_SANITIZER= -DVEXA_WERROR=ON \
  -DVEXA_BUILD_TESTS=OFF -DVEXA_BUILD_FAKE_ENGINE=ON -DVEXA_BUILD_REFERENCE_ENGINE=OFF \
  -DVEXA_BUILD_EXAMPLES=OFF -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_BUILD_FUZZERS=OFF \
  -DVEXA_BUILD_ABI_PROBE=ON >"$abi_log" 2>&1 || { cat "$abi_log" >&2; exit 1; }
cmake --build "$abi_build" --target halvo_client halvo_engine_interface_probe -j "$jobs" \
  >>"$abi_log" 2>&1 || { cat "$abi_log" >&2; exit 1; }

# A stripped binary has no types to compare, and abidiff would pass it silently.
# (The section list is read whole first: grep -q stops at its first match, and under pipefail a
# readelf cut off by that closed pipe would read as a failure.)
for binary in "${abi_binaries[@]}"; do
  sections=$(readelf -S "$abi_build/$binary")
  if ! grep -q '\.debug_info' <<<"$sections"; then
    echo "abi: $binary has no .debug_info" >&2
    exit 1
  fi
done

# Writes the ABI description of binary $1 to $2: its exports and every type they reach, without the
# paths and source lines that vary between checkouts and edits.
abi_describe() {
  abidw --no-corpus-path --no-comp-dir-path --no-show-locs \
    --out-file "$2" "$abi_build/$1"
}
