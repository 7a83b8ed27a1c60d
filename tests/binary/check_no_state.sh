#!/usr/bin/env bash
# The library keeps no state and runs nothing at load: no writable data of its own (only the C
# runtime's start-up symbols), and no static constructor besides the C runtime's own one.
# Usage: check_no_state.sh <nm> <readelf> <libhalvo_client.so>
set -euo pipefail
nm=$1 readelf=$2 library=$3

# Writable data and bss symbols, less what crtbegin/crtend and the linker put there.
own=$("$nm" --defined-only "$library" | awk '$2 ~ /^[bBdD]$/ { print $3 }' |
  grep -v -x -E '_DYNAMIC|_GLOBAL_OFFSET_TABLE_|__TMC_END__|__dso_handle|completed\.[0-9]+|__(frame_dummy_init_array|do_global_dtors_aux_fini_array)_entry|__bss_start|_edata|_end' || true)
status=0
if [ -n "$own" ]; then
  echo "no_state: writable data of the library's own:" >&2
  printf '  %s\n' $own >&2
  status=1
fi

# One .init_array slot (crtbegin's frame_dummy) at most: any more is a static initialiser.
pointer=$("$readelf" -h "$library" | awk '/Class:/ { print ($2 == "ELF64") ? 8 : 4 }')
# Section rows read: name, type, address, offset, size, ...
size=$("$readelf" -SW "$library" |
  awk '{ for (i = 1; i < NF; i++) if ($i == ".init_array") print $(i + 4) }')
init=$((16#${size:-0}))
if [ "$init" -gt "$pointer" ]; then
  echo "no_state: .init_array holds $((init / pointer)) entries: a static initialiser" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "no_state: no writable data and no static initialiser of its own"
exit "$status"
