#!/usr/bin/env bash
# Reads the hardening of a built library back from its ELF headers, as Android's loader and
# its checks see them. Any readelf reads any ELF, so the host's serves for arm64 too.
# Usage: check_hardening.sh <readelf> <library>
set -euo pipefail
readelf=$1 library=$2
segments=$("$readelf" -lW "$library")
dynamic=$("$readelf" -dW "$library")
notes=$("$readelf" -nW "$library")
symbols=$("$readelf" --dyn-syms -W "$library")

failures=0
expect() {  # <description> <command...>: the command must succeed
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
  else
    echo "FAIL: $description" >&2
    failures=$((failures + 1))
  fi
}
has() { grep -q -E -- "$2" <<<"$1"; }
lacks() { ! grep -q -E -- "$2" <<<"$1"; }
load_alignments() { awk '$1 == "LOAD" { print $NF }' <<<"$segments" | sort -u; }

expect "has LOAD segments" has "$segments" '^\s*LOAD\s'
expect "every LOAD segment is 16 KB aligned" test "$(load_alignments)" = 0x4000
expect "GNU_RELRO segment (-z relro)" has "$segments" '^\s*GNU_RELRO\s'
expect "GNU_STACK is not executable (-z noexecstack)" \
  has "$segments" '^\s*GNU_STACK(\s+0x[0-9a-f]+){5}\s+RW\s'
expect "bound at load time (-z now)" has "$dynamic" '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW'
expect "no text relocations" lacks "$dynamic" 'TEXTREL'
expect "build-id note (--build-id)" has "$notes" 'NT_GNU_BUILD_ID'
expect "stack protector in use (-fstack-protector-strong)" has "$symbols" '\s__stack_chk_fail\b'
expect "needs libhalvo.so" has "$dynamic" '\(NEEDED\).*\[libhalvo\.so\]'
expect "needs liblog" has "$dynamic" '\(NEEDED\).*\[liblog\.so(\.[0-9]+)*\]'

if ((failures)); then
  echo "$failures hardening check(s) failed for $library" >&2
  exit 1
fi
