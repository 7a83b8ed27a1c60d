#!/usr/bin/env bash
# The test command: set-up, build, the test suite, then every check in tools/checks/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup-host.sh"
source "$here/env.sh"
"$here/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error
for check in "$here"/checks/*.sh; do
  [ -e "$check" ] || continue
  echo "== check: $(basename "$check")"
  bash "$check"
done
echo "all tests and checks passed"
