#!/usr/bin/env bash
# Counts the instructions the engine spends per rendered frame per source, with callgrind:
# renders SECONDS (default 1) of the benchmark scene with SOURCES (default 64) sources and
# divides the instructions executed inside vexa_audio_update (the client's call frame plus
# the engine's update) by frames * sources. Repeatable, unlike wall time.
#
#   benchmarks/scene/callgrind_per_frame.sh [SOURCES] [SECONDS] [room]
# The build folder is VEXA_BUILD_DIR (default ./build); the scene_render target must be built.
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
sources=${1:-64}
seconds=${2:-1}
room=${3:-}
render="$build/benchmarks/scene/scene_render"
[ -x "$render" ] || { echo "callgrind: build the scene_render target first ($render)" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
  --toggle-collect=vexa_audio_update "$render" "$sources" "$seconds" $room >"$out/log" 2>&1 ||
  { cat "$out/log" >&2; exit 1; }

# With collection toggled on only inside vexa_audio_update, the file's total is that call's cost.
instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/callgrind.out")
frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 48000 }')
room_state=$([ -n "$room" ] && echo on || echo off)
awk -v ir="$instructions" -v f="$frames" -v n="$sources" -v room="$room_state" 'BEGIN {
  printf "sources %d, room %s: %d frames, %d instructions in vexa_audio_update\n", n, room, f, ir
  printf "instructions per frame per source: %.2f\n", ir / (f * n)
}'
