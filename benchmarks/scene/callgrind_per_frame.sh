#!/usr/bin/env bash
# Counts the instructions the engine spends per rendered frame per source, with callgrind:
# renders SECONDS (default 1) of the benchmark scene with SOURCES (default 64) sources, once
# panned (HALVO_RENDER=stereo) and once binaurally, and divides the instructions executed
# inside vexa_audio_update (the client's call frame plus the engine's update) by
# frames * sources. Repeatable, unlike wall time. In binaural mode the count includes the
# head's fixed decoding cost, shared by the sources.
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
frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 48000 }')
room_state=$([ -n "$room" ] && echo on || echo off)
for mode in stereo binaural; do
  flags="$room $([ "$mode" = binaural ] && echo binaural || true)"
  # shellcheck disable=SC2086 # the flags are words
  valgrind --tool=callgrind --callgrind-out-file="$out/$mode.out" \
    --toggle-collect=vexa_audio_update "$render" "$sources" "$seconds" $flags >"$out/log" 2>&1 ||
    { cat "$out/log" >&2; exit 1; }
  # With collection toggled on only inside vexa_audio_update, the file's total is that call's cost.
  instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$mode.out")
  awk -v ir="$instructions" -v f="$frames" -v n="$sources" -v room="$room_state" -v mode="$mode" '
  BEGIN {
    printf "%s, sources %d, room %s: %d frames, %d instructions in vexa_audio_update\n",
      mode, n, room, f, ir
    printf "%s: instructions per frame per source: %.2f\n", mode, ir / (f * n)
  }'
done
