#!/usr/bin/env bash
# The library's defined dynamic symbols must be exactly the names of the version script, and
# those exactly the independent list beside this script.
# Usage: check_exports.sh <nm> <libhalvo_client.so> <exports.map> <expected_exports.txt>
set -euo pipefail
nm=$1 library=$2 map=$3 expected=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Symbol names only, without version suffixes; the loader sees nothing else.
"$nm" -D --defined-only "$library" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort >"$work/defined"
# The names between "global:" and "local:", comments dropped.
sed -e 's|/\*.*\*/||' "$map" |
  awk '/global:/ { on = 1; next } /local:/ { on = 0 } on && NF { gsub(/[ \t;]/, ""); print }' |
  sort >"$work/map"
grep -v -E '^\s*(#|$)' "$expected" | sort >"$work/expected"

status=0
compare() {  # <label> <left> <right>
  if ! diff -u --label "$2" --label "$3" "$work/$2" "$work/$3"; then
    echo "FAIL: $1" >&2
    status=1
  fi
}
compare "the library's exports differ from src/exports.map" map defined
compare "src/exports.map differs from the expected 36 names" expected map
if [ "$(wc -l <"$work/expected")" -ne 36 ] || [ "$(sort -u "$work/expected" | wc -l)" -ne 36 ]; then
  echo "FAIL: the expected list must hold 36 distinct names" >&2
  status=1
fi
((status == 0)) && echo "exports: $(wc -l <"$work/defined") symbols, as listed"
exit $status
