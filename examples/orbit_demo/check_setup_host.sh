#!/usr/bin/env bash
# The main program's set-up as a user without root meets it: tools/setup-host.sh, with packages
# missing, names them ("run as root or install: ...") and exits 1 before apt-get is reached;
# plain, it asks only for the build's list, with --tests for both. Runs a copy beside lists that
# name packages no Debian has, as the nobody user when started as root.
#
#   check_setup_host.sh <tools dir>
set -euo pipefail
tools=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$tools/setup-host.sh" "$work/"
printf '# build\ncoreutils\nhalvo-no-such-build-package\n' >"$work/host-packages.txt"
printf '# tests\nhalvo-no-such-test-package\n' >"$work/test-packages.txt"
chmod -R a+rX "$work"
as_user=()
((EUID != 0)) || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

fail() { echo "setup: $*" >&2; exit 1; }
cases=(
  "|setup: run as root or install: halvo-no-such-build-package"
  "--tests|setup: run as root or install: halvo-no-such-build-package halvo-no-such-test-package"
)
for case in "${cases[@]}"; do
  argument=${case%%|*}
  status=0
  "${as_user[@]}" "$work/setup-host.sh" ${argument:+"$argument"} >"$work/out.txt" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "setup-host.sh $argument: exit $status, expected 1: $(cat "$work/out.txt")"
  [ "$(cat "$work/out.txt")" = "${case#*|}" ] ||
    fail "setup-host.sh $argument said: $(cat "$work/out.txt")"
done
echo "setup: without root, the missing packages are named and nothing is installed"
