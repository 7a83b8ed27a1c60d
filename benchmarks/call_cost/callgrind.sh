#!/usr/bin/env bash
# Instructions per call of each family with the trace gate closed, counted by callgrind, which
# is repeatable on a noisy machine: the library's call, the direct virtual call, and the
# difference, which is the library's own cost.
#   callgrind.sh <build dir> [calls]      prints: family library direct over_direct
# With the capture library (CAPTURE_LIBRARY, else <build dir>/capture/libhalvo_capture.so if
# built) it also counts the library's call with the capture preloaded and recording, and prints
# two more columns: captured, and capture_over, what recording adds to the library's call.
set -euo pipefail
build=${1:?usage: callgrind.sh <build dir> [calls]}
calls=${2:-100000}
driver=$build/benchmarks/call_cost/callgrind_driver
families=(update play_sound set_sound_volume set_sound_object_position get_soundfield_rotation
          set_head_rotation set_room_properties preload_soundfile create_sound_object)
capture=${CAPTURE_LIBRARY:-$build/capture/libhalvo_capture.so}
[ -e "$capture" ] || capture=
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions executed inside measured_<mode>() and everything it calls (only on the calling
# thread: callgrind's collection is per thread, so the capture's writer thread is not counted).
# Mode captured is mode library with the capture preloaded, recording into a buffer large
# enough that no call is dropped.
count() {
  local family=$1 mode=$2 out=$work/$1.$2.out
  local run=(env) measured=$mode
  if [ "$mode" = captured ]; then
    run=(env LD_PRELOAD="$capture" HALVO_CAPTURE="$work/$family.hcap" HALVO_CAPTURE_BUFFER_MB=64)
    measured=library
  fi
  "${run[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect="measured_$measured" "$driver" "$family" "$measured" "$calls" >/dev/null 2>&1
  awk '/^totals:/ {print $2}' "$out"
}

# Each count is its own valgrind process: as many run at once as there are cores.
export -f count
export work driver calls capture
modes=(library direct)
[ -n "$capture" ] && modes+=(captured)
for family in "${families[@]}"; do
  for mode in "${modes[@]}"; do echo "$family $mode"; done
done | xargs -P "$(nproc)" -L 1 bash -c 'count "$0" "$1" > "$work/$0.$1.total"'

if [ -n "$capture" ]; then
  printf '%-28s %8s %8s %12s %9s %13s\n' family library direct over_direct captured capture_over
else
  printf '%-28s %8s %8s %12s\n' family library direct over_direct
fi
for family in "${families[@]}"; do
  library=$(cat "$work/$family.library.total")
  direct=$(cat "$work/$family.direct.total")
  captured=$([ -n "$capture" ] && cat "$work/$family.captured.total" || echo)
  awk -v f="$family" -v l="$library" -v d="$direct" -v c="$captured" -v n="$calls" \
    'BEGIN { printf "%-28s %8.2f %8.2f %12.2f", f, l / n, d / n, (l - d) / n
             if (c != "") printf " %9.2f %13.2f", c / n, (c - l) / n
             printf "\n" }'
done
