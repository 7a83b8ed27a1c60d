#!/usr/bin/env bash
# Instructions per call of each family with the trace gate closed, counted by callgrind, which
# is repeatable on a noisy machine: the library's call, the direct virtual call, and the
# difference, which is the library's own cost.
#   callgrind.sh <build dir> [calls]      prints: family library direct over_direct
set -euo pipefail
build=${1:?usage: callgrind.sh <build dir> [calls]}
calls=${2:-100000}
driver=$build/benchmarks/call_cost/callgrind_driver
families=(update play_sound set_sound_volume set_sound_object_position get_soundfield_rotation
          set_head_rotation set_room_properties preload_soundfile)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions executed inside measured_<mode>() and everything it calls.
count() {
  local family=$1 mode=$2 out=$work/$1.$2.out
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="measured_$mode" \
    "$driver" "$family" "$mode" "$calls" >/dev/null 2>&1
  awk '/^totals:/ {print $2}' "$out"
}

# Each count is its own valgrind process: as many run at once as there are cores.
export -f count
export work driver calls
printf '%s\n' "${families[@]}" | sed 's/$/ library/; p; s/ library$/ direct/' |
  xargs -P "$(nproc)" -L 1 bash -c 'count "$0" "$1" > "$work/$0.$1.total"'

printf '%-28s %8s %8s %12s\n' family library direct over_direct
for family in "${families[@]}"; do
  library=$(cat "$work/$family.library.total")
  direct=$(cat "$work/$family.direct.total")
  awk -v f="$family" -v l="$library" -v d="$direct" -v n="$calls" \
    'BEGIN { printf "%-28s %8.2f %8.2f %12.2f\n", f, l / n, d / n, (l - d) / n }'
done
