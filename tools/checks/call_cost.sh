#!/usr/bin/env bash
# Fails if the library's fast path (gate closed) grows: instructions per call over the direct
# virtual call, counted by callgrind for each family, must stay within the budget below. The
# budget is the figure measured with g++ at -O2 plus two instructions of slack.
# The capture library (capture/) is held to its own budget: what recording adds to each call,
# at most 60 instructions, a call that names a file included (a name of one 16-byte block and
# one of two). And the capture's size: a 10-minute session of 64 moving sources at 60 frames a
# second in at most 20 MB (benchmarks/capture/size_benchmark).
# All of it comes from the host build (tools/build.sh), built already: nothing is compiled here.
# Its client, null engine and driver are the same machine code as those of a build with the
# tests off (g++, RelWithDebInfo), so the figures are the shipped build's.
set -euo pipefail
source "$(dirname "$0")/../env.sh"
declare -A budget=(
  [update]=17 [play_sound]=18 [set_sound_volume]=23 [set_sound_object_position]=18
  [get_soundfield_rotation]=39 [set_head_rotation]=16 [set_room_properties]=23
  [preload_soundfile]=18 [create_sound_object]=18)
declare -A capture_budget=(
  [update]=60 [play_sound]=60 [set_sound_volume]=60 [set_sound_object_position]=60
  [get_soundfield_rotation]=60 [set_head_rotation]=60 [set_room_properties]=60
  [preload_soundfile]=60 [create_sound_object]=60)

for built in "$build/benchmarks/call_cost/callgrind_driver" "$build/capture/libhalvo_capture.so" \
  "$build/benchmarks/capture/size_benchmark"; do
  [ -e "$built" ] || { echo "call_cost: no $built: build the host tree first (tools/build.sh)" >&2; exit 1; }
done
# The budgets are figures of that build: g++, RelWithDebInfo, no flags or sanitizer added.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
compiler_id=$(cat "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake |
  sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' | sort -u)
if [ "$compiler_id" != GNU ] || [ "$(cached CMAKE_BUILD_TYPE)" != RelWithDebInfo ] ||
  [ -n "$(cached CMAKE_CXX_FLAGS)" ] || [ -n "$(cached VEXA_SANITIZER)" ]; then
  echo "call_cost: $build is not the g++ RelWithDebInfo build the budgets are for" \
    "(compiler $compiler_id, build type '$(cached CMAKE_BUILD_TYPE)')" >&2
  exit 1
fi

failed=0
while read -r family library direct over captured capture_over; do
  [ "$family" = family ] && {
    printf '%-28s %8s %8s %12s %7s %9s %13s %7s\n' family library direct over_direct budget \
      captured capture_over budget
    continue
  }
  limit=${budget[$family]:?no budget for $family}
  capture_limit=${capture_budget[$family]:?no capture budget for $family}
  printf '%-28s %8s %8s %12s %7s %9s %13s %7s\n' "$family" "$library" "$direct" "$over" "$limit" \
    "$captured" "$capture_over" "$capture_limit"
  if awk -v o="$over" -v b="$limit" 'BEGIN { exit !(o > b + 0.5) }'; then
    echo "call_cost: $family costs $over instructions over the direct call, budget $limit" >&2
    failed=1
  fi
  if awk -v o="$capture_over" -v b="$capture_limit" 'BEGIN { exit !(o > b + 0.5) }'; then
    echo "call_cost: capturing $family adds $capture_over instructions, budget $capture_limit" >&2
    failed=1
  fi
done < <(CAPTURE_LIBRARY=$build/capture/libhalvo_capture.so \
  "$top/benchmarks/call_cost/callgrind.sh" "$build")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/benchmarks/capture/size_benchmark" "$scratch/session.hcap" 20 2>/dev/null || failed=1
exit "$failed"
