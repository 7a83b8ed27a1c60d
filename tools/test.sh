#!/usr/bin/env bash
# The test command: set-up, build, the test suite, then every check in tools/checks/.
#   tools/test.sh           everything (what CI runs)
#   tools/test.sh --quick   set-up, build and the test suite only
# Each step prints its time as it ends, and a table of every step's result and time ends the run.
# A failed step does not stop the checks after it (only a failed set-up or build stops the run):
# the run exits non-zero if any step failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *)
    echo "usage: tools/test.sh [--quick]" >&2
    exit 2
    ;;
esac

step_names=()
step_results=()
step_seconds=()

# run_step <name> <command...>: runs the command, prints and records its result and time.
run_step() {
  local name=$1 start status result seconds
  shift
  echo "== $name"
  start=$EPOCHREALTIME
  "$@"
  status=$?
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  if ((status == 0)); then result=passed; else result="FAILED ($status)"; fi
  echo "== $name: $result in $seconds s"
  step_names+=("$name")
  step_results+=("$result")
  step_seconds+=("$seconds")
  return "$status"
}

summary() {
  local i failed=0 total=0
  echo
  printf '%-28s %-12s %9s\n' step result seconds
  for i in "${!step_names[@]}"; do
    printf '%-28s %-12s %9s\n' "${step_names[$i]}" "${step_results[$i]}" "${step_seconds[$i]}"
    [ "${step_results[$i]}" = passed ] || failed=$((failed + 1))
    total=$(awk -v t="$total" -v s="${step_seconds[$i]}" 'BEGIN { print t + s }')
  done
  printf '%-28s %-12s %9.1f\n' total "" "$total"
  if ((failed)); then
    echo "$failed of ${#step_names[@]} steps failed" >&2
    return 1
  fi
  if ((quick)); then echo "build and tests passed (checks not run: --quick)"; else echo "all tests and checks passed"; fi
}

# Every test carries a label (ctest -L <label> runs one part of the tree).
every_test_labelled() {
  local unlabelled
  unlabelled=$(ctest --test-dir "$build" -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p')
  if [ -n "$unlabelled" ]; then
    echo "tests without a label (set the LABELS property of their folder):"$'\n'"$unlabelled" >&2
    return 1
  fi
}

run_step setup "$here/setup-host.sh" --tests || { summary; exit 1; }
source "$here/env.sh"
run_step build "$here/build.sh" || { summary; exit 1; }
# One test more than there are cores: the live output tests play in real time and mostly wait
# on their sound server (they start first, by their COST).
run_step ctest ctest --test-dir "$build" --output-on-failure -j "$((jobs + 1))" --no-tests=error
run_step labels every_test_labelled
if ((!quick)); then
  for check in "$here"/checks/*.sh; do
    [ -e "$check" ] || continue
    run_step "check: $(basename "$check" .sh)" bash "$check"
  done
fi
summary
