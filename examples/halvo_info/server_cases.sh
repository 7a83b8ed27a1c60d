#!/usr/bin/env bash
# halvo-info's look at the sound server, on a PulseAudio daemon of its own with one null sink
# (halvo_null), each verdict held against what vexa_audio_create() does in the same environment:
# 1. HALVO_OUTPUT_PULSE=1: the server answers and its sinks are listed; create plays live.
# 2. HALVO_OUTPUT_PULSE=nope: a warning that the server has no such sink; create renders on
#    without live output, and says so.
# 3. The daemon stopped (SIGSTOP): halvo-info gives up at its deadline (3 s) with a warning,
#    in the words of create's own line, and exits 0, as create renders on.
#
#   server_cases.sh <halvo-info> <create_context> <work dir>
set -euo pipefail
info=$1 create=$2 work=$3

source "$(dirname "$0")/../null_sink_daemon.sh"
null_sink_environment "$work"
export HALVO_RENDER=stereo
unset HALVO_OUTPUT_WAV HALVO_HRTF HALVO_LOG_FILE

daemon=
fail() { echo "halvo_info_server: $*" >&2; exit 1; }
stop() {
  [ -n "$daemon" ] && kill -CONT "$daemon" 2>/dev/null && kill -TERM "$daemon" 2>/dev/null &&
    wait "$daemon" 2>/dev/null
  daemon=
}
trap stop EXIT
start_null_sink_daemon "$work"

# Runs both programs with HALVO_OUTPUT_PULSE=$1; both must exit 0 and halvo-info must print
# the line $2 (an extended regex) and, within $3 seconds.
judge() {
  local start end
  start=$(date +%s%N)
  HALVO_OUTPUT_PULSE=$1 "$info" >"$work/info.out" 2>/dev/null || fail "halvo-info with $1 exited $?"
  end=$(date +%s%N)
  cat "$work/info.out"
  grep -Eq "$2" "$work/info.out" || fail "halvo-info with $1 prints no line matching: $2"
  (((end - start) / 1000000 <= $3 * 1000)) || fail "halvo-info with $1 took $(((end - start) / 1000000)) ms"
  HALVO_OUTPUT_PULSE=$1 "$create" >/dev/null 2>"$work/create.log" ||
    { cat "$work/create.log" >&2; fail "vexa_audio_create with $1 returned NULL"; }
}

judge 1 '^  ok +HALVO_OUTPUT_PULSE=1: .* answers; plays on halvo_null; its sinks: halvo_null \(default\)$' 5
grep -q "init: HALVO_OUTPUT_PULSE=1: playing live on the default sink" "$work/create.log" ||
  fail "create did not play live: $(cat "$work/create.log")"

judge nope '^  WARNING +HALVO_OUTPUT_PULSE=nope: .* has no sink nope; its sinks: halvo_null' 5
grep -q "init: HALVO_OUTPUT_PULSE=nope: .*; rendering on without live output" "$work/create.log" ||
  fail "create did not render on without live output: $(cat "$work/create.log")"

kill -STOP "$daemon"
judge 1 '^  WARNING +HALVO_OUTPUT_PULSE=1: the sound server did not answer within 3000 ms' 6
reason=$(sed -n 's/^  WARNING  *//p' "$work/info.out")
grep -qF "init: $reason" "$work/create.log" ||
  fail "create does not log halvo-info's reason \"$reason\": $(cat "$work/create.log")"
kill -CONT "$daemon"
stop
rm -rf "$work"
