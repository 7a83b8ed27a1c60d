#!/usr/bin/env bash
# Fails if the library's fast path (gate closed) grows: instructions per call over the direct
# virtual call, counted by callgrind for each family, must stay within the budget below. The
# budget is the figure measured with g++ at -O2 plus two instructions of slack.
set -euo pipefail
source "$(dirname "$0")/../env.sh"
cost_build=$top/build-stress-cost
declare -A budget=(
  [update]=17 [play_sound]=18 [set_sound_volume]=23 [set_sound_object_position]=18
  [get_soundfield_rotation]=39 [set_head_rotation]=16 [set_room_properties]=23
  [preload_soundfile]=18)

cmake -S "$top" -B "$cost_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=ON \
  -DVEXA_BUILD_TESTS=OFF -DVEXA_BUILD_EXAMPLES=OFF -DVEXA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$cost_build" -j "$jobs" --target callgrind_driver >/dev/null

failed=0
while read -r family library direct over; do
  [ "$family" = family ] && { printf '%-28s %8s %8s %12s %7s\n' family library direct over_direct budget; continue; }
  limit=${budget[$family]:?no budget for $family}
  printf '%-28s %8s %8s %12s %7s\n' "$family" "$library" "$direct" "$over" "$limit"
  if awk -v o="$over" -v b="$limit" 'BEGIN { exit !(o > b + 0.5) }'; then
    echo "call_cost: $family costs $over instructions over the direct call, budget $limit" >&2
    failed=1
  fi
done < <("$top/benchmarks/call_cost/callgrind.sh" "$cost_build")
exit "$failed"
