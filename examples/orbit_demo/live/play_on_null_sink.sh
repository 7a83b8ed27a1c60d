#!/usr/bin/env bash
# Listens to the engine's live output on a real sound server, as a new user would: a PulseAudio
# daemon of its own with one plain null sink (the server's defaults: no format, rate or rewind
# options), recorded by a plain parec (no latency options).
#
# 1. Five runs in a row of the orbit demo playing live (--play): every block of every run's WAV
#    is in the recording, in order (compare_recording), and no block is dropped.
# 2. A late start: the server is stopped for 0.8 s right as an app's frame loop begins. The
#    output catches up (one line, a count) and update() is not throttled.
# 3. An app that stalls (the demo stopped for 0.3 s): the underrun is logged once and counted.
# 4. A server stopped while the output drains: destroy returns within about a second, with a line.
# 5. A server stopped before the context is created: create returns within the connect deadline,
#    with a line, and the app renders on.
# Then stops the daemon and checks that it is gone.
#
#   play_on_null_sink.sh <orbit_demo> <compare_recording> <frame_loop_timing> <asset dir> <work dir>
#
# The daemon runs as the calling user (root in CI, which PulseAudio only warns about) with
# everything in <work dir>: its runtime folder, its socket, its state and its log
# (pulseaudio.log). No configuration file is read (-n): only the null sink and the native
# protocol on <work dir>/native are loaded. It never exits on its own (--exit-idle-time=-1);
# this script stops it with SIGTERM and waits for it.
set -euo pipefail
demo=$1 compare=$2 frame_loop=$3 assets=$4 work=$5

source "$(dirname "$0")/../../null_sink_daemon.sh"
null_sink_environment "$work"
unset HALVO_OUTPUT_PULSE  # the demo's --play asks for the default sink

daemon=
recorders=()
fail() { echo "live: $*" >&2; exit 1; }
stop() {
  [ -n "$daemon" ] && kill -CONT "$daemon" 2>/dev/null
  for pid in "${recorders[@]}"; do kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  recorders=()
  [ -n "$daemon" ] && kill -TERM "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  daemon=
}
trap stop EXIT
# The figure a frame_loop_timing line reports.
figure() { awk -v name="$1" '$1 == name { print $2 }' "$2"; }
# Whether a >= b, for decimal figures.
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

start_null_sink_daemon "$work"
echo "live: PulseAudio $(pactl info | sed -n 's/^Server Version: //p') (pid $daemon) on $PULSE_SERVER," \
  "sink $(pactl list short sinks | cut -f 2,4 | tr '\t' ' ')"

# 1. The recorder asks for nothing but the WAV's format; it runs before the first run starts.
parec -d halvo_null.monitor --format=float32le --rate=48000 --channels=2 --file-format=wav \
  "$work/heard.wav" &
recorders+=($!)
for _ in $(seq 100); do [ -n "$(pactl list short source-outputs)" ] && break; sleep 0.05; done
runs=()
for run in 1 2 3 4 5; do
  "$demo" --play --check --seconds 1 --no-plot --assets "$assets" --out "$work/run$run.wav" \
    >"$work/run$run.log" 2>&1 || { cat "$work/run$run.log" >&2; fail "run $run failed"; }
  grep -q "init: HALVO_OUTPUT_PULSE=1: playing live" "$work/run$run.log" ||
    fail "run $run: the engine did not open its live output"
  closed=$(grep "live output: closed" "$work/run$run.log") || fail "run $run: no closing line"
  echo "live: run $run: ${closed#*live output: }"
  grep -q " and 0 dropped blocks" <<<"$closed" || fail "run $run dropped blocks"
  runs+=("$work/run$run.wav")
done
# A plain parec is handed the monitor's audio in fragments of about 2 s, and a fragment that
# arrives just after the last run may have been cut before that run's end reached the monitor:
# the runs are all in the file once two more fragments have come. Meanwhile a second reader
# asks for a low latency, so the sink runs in small blocks for the next parts, as a sound
# card's would.
parec --latency-msec=10 -d halvo_null.monitor --format=float32le --rate=48000 --channels=2 \
  --file-format=wav "$work/low_latency.wav" &
recorders+=($!)
for _fragment in 1 2; do
  size=$(stat -c %s "$work/heard.wav")
  for _ in $(seq 50); do [ "$(stat -c %s "$work/heard.wav")" -gt "$size" ] && break; sleep 0.1; done
done
kill -INT "${recorders[0]}" && wait "${recorders[0]}" || true
recorders=("${recorders[1]}")
"$compare" "$work/heard.wav" 800 0.99 0.5 "${runs[@]}" || fail "the recording misses audio"

for _ in $(seq 30); do
  latency=$(pactl list sinks | awk '$1 == "Latency:" { print $2; exit }')
  [ "${latency:-999999999}" -lt 100000 ] && break
  sleep 0.1
done

# 2. A late start: the server takes nothing from the first update on, for 0.8 s. At 60 updates
# a second every update() would wait a whole block (16.7 ms) if the output throttled the app.
(cd "$assets" && HALVO_OUTPUT_PULSE=halvo_null "$frame_loop" orbit_noise.wav 2 paced \
  --stop-server "$daemon" 0 0.8) >"$work/late.log" 2>&1 || { cat "$work/late.log" >&2; fail "the late start failed"; }
trims=$(grep -c "the oldest audio is dropped" "$work/late.log" || true)
mean=$(figure update_mean_ms "$work/late.log")
echo "live: late start: update() took $mean ms on average; $(grep "live output: closed" "$work/late.log" | sed 's/.*live output: //')"
[ "$trims" = 1 ] || { cat "$work/late.log" >&2; fail "expected one line saying the backlog is trimmed, got $trims"; }
at_least 5 "$mean" || fail "update() was throttled while the server caught up ($mean ms on average)"
grep -qE "live output: closed after [0-9]+ underruns and [1-9][0-9]* dropped blocks" "$work/late.log" ||
  fail "the catch-up dropped nothing"

# 3. A frame loop that stalls: the demo is stopped for 0.3 s mid-scene. The server runs dry and
# plays silence; the engine logs the first underrun once, counts it, and the run completes.
# This run names its sink, which --play keeps.
HALVO_OUTPUT_PULSE=halvo_null "$demo" --play --check --seconds 1 --no-plot --assets "$assets" \
  --out "$work/stalled.wav" >"$work/stalled.log" 2>&1 &
stalled=$!
# Stopped once it plays (a loaded machine may take a while to design the HRTF's decoder first):
# half a second after init has said so.
for _ in $(seq 200); do
  grep -q "playing live on halvo_null" "$work/stalled.log" && break
  sleep 0.1
done
sleep 0.5
kill -STOP "$stalled"
sleep 0.3
kill -CONT "$stalled"
wait "$stalled" || { cat "$work/stalled.log" >&2; fail "the stalled run failed"; }
grep -q "init: HALVO_OUTPUT_PULSE=halvo_null: playing live on halvo_null" "$work/stalled.log" ||
  fail "the named sink was not used"
underrun_lines=$(grep -c "live output: underrun" "$work/stalled.log" || true)
echo "live: stalled app: $(grep "live output: closed" "$work/stalled.log" | sed 's/.*live output: //')"
[ "$underrun_lines" = 1 ] && grep -qE "live output: closed after [1-9][0-9]* underruns" "$work/stalled.log" ||
  fail "expected one underrun line and a count of at least one"

# 4. The server is stopped just before the context is destroyed, while audio is queued.
(cd "$assets" && HALVO_OUTPUT_PULSE=halvo_null "$frame_loop" orbit_noise.wav 0.5 paced \
  --stop-server-at-destroy "$daemon") >"$work/drain.log" 2>&1 || { cat "$work/drain.log" >&2; fail "the stopped drain failed"; }
destroy=$(figure destroy_ms "$work/drain.log")
echo "live: server stopped at destroy: destroy took $destroy ms"
grep -q "live output: the sound server does not answer" "$work/drain.log" ||
  { cat "$work/drain.log" >&2; fail "no line about the stopped server"; }
at_least 2000 "$destroy" || fail "destroy waited for a stopped server ($destroy ms)"

# 5. The server is stopped before the context is created: create gives up at its deadline
# (3 s), says why, and the app renders on without live output.
kill -STOP "$daemon"
(cd "$assets" && HALVO_OUTPUT_PULSE=halvo_null "$frame_loop" orbit_noise.wav 0.2 paced) \
  >"$work/connect.log" 2>&1 || { kill -CONT "$daemon"; cat "$work/connect.log" >&2; fail "the app did not run on"; }
kill -CONT "$daemon"
create=$(figure create_ms "$work/connect.log")
echo "live: server stopped at create: create took $create ms"
grep -q "init: HALVO_OUTPUT_PULSE=halvo_null: the sound server did not answer within 3000 ms" \
  "$work/connect.log" || { cat "$work/connect.log" >&2; fail "no line about the stopped server"; }
at_least 6000 "$create" || fail "create waited for a stopped server ($create ms)"

pid=$daemon
stop
if kill -0 "$pid" 2>/dev/null || pactl info >/dev/null 2>&1; then
  fail "the daemon (pid $pid) is still running"
fi
echo "live: the daemon (pid $pid) has stopped"
