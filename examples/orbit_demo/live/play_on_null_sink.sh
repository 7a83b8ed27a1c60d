#!/usr/bin/env bash
# Listens to the orbit demo on a real sound server: starts a PulseAudio daemon of its own with
# one null sink, records that sink's monitor with parec while the demo plays live (--play), and
# compares what was heard with the WAV the engine wrote in the same run. Then stalls a second
# run to see its underrun logged once and counted. Stops the daemon and checks that it is gone.
#
#   play_on_null_sink.sh <orbit_demo> <compare_recording> <asset dir> <work dir>
#
# The daemon runs as the calling user (root in CI, which PulseAudio only warns about) with
# everything in <work dir>: its runtime folder, its socket, its state and its log
# (pulseaudio.log). No configuration file is read (-n): only the null sink (48 kHz stereo float,
# so nothing is converted; no rewinds, which would rewrite audio its monitor has already handed
# to the recorder) and the native protocol on <work dir>/native are loaded. It never exits on its
# own (--exit-idle-time=-1); this script stops it with SIGTERM and waits for it.
set -euo pipefail
demo=$1 compare=$2 assets=$3 work=$4

rm -rf "$work"
mkdir -p "$work/runtime" "$work/state"
export HOME=$work XDG_RUNTIME_DIR=$work/runtime PULSE_RUNTIME_PATH=$work/runtime
export PULSE_STATE_PATH=$work/state PULSE_SERVER=unix:$work/native
unset HALVO_OUTPUT_PULSE  # the demo's --play asks for the default sink

daemon=
recorder=
stop_recorder() {
  [ -n "$recorder" ] && kill -INT "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  recorder=
}
stop() {
  stop_recorder
  [ -n "$daemon" ] && kill -TERM "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  daemon=
}
trap stop EXIT

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --log-target="file:$work/pulseaudio.log" \
  --load="module-null-sink sink_name=halvo_null rate=48000 format=float32le channels=2 norewinds=1" \
  --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" &
daemon=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null || { echo "live: the daemon did not start; its log:" >&2; cat "$work/pulseaudio.log" >&2; exit 1; }
echo "live: PulseAudio $(pactl info | sed -n 's/^Server Version: //p') (pid $daemon) on $PULSE_SERVER"

# A low-latency reader makes the null sink run in small blocks. A fresh null sink has already
# rendered its first two seconds of silence ahead of the clock; wait until it is back in time,
# or the first blocks played would find no room.
parec --latency-msec=10 -d halvo_null.monitor --format=float32le --rate=48000 --channels=2 \
  --file-format=wav "$work/heard.wav" &
recorder=$!
for _ in $(seq 60); do
  latency=$(pactl list sinks | awk '$1 == "Latency:" { print $2; exit }')
  [ "${latency:-999999999}" -lt 100000 ] && break
  sleep 0.1
done
echo "live: null sink latency ${latency} us"

"$demo" --play --check --seconds 1 --no-plot --assets "$assets" --out "$work/rendered.wav" \
  2>&1 | tee "$work/demo.log"
grep -q "init: HALVO_OUTPUT_PULSE=1: playing live" "$work/demo.log" ||
  { echo "live: the engine did not open its live output" >&2; exit 1; }
grep "live output: closed" "$work/demo.log" || { echo "live: no closing line" >&2; exit 1; }
sleep 0.3  # the last block reaches the monitor
# The first run's recording ends here; a second reader takes over first, so the sink keeps
# running in small blocks.
parec --latency-msec=10 -d halvo_null.monitor --format=float32le --rate=48000 --channels=2 \
  --file-format=wav "$work/heard_stalled.wav" &
next_recorder=$!
sleep 0.2
stop_recorder
recorder=$next_recorder

# A frame loop that stalls: the demo is stopped for 0.3 s mid-scene. The server runs dry and
# plays silence; the engine logs the first underrun once, counts it, and the run completes.
# This run names its sink, which --play keeps.
HALVO_OUTPUT_PULSE=halvo_null "$demo" --play --check --seconds 2 --no-plot --assets "$assets" --out "$work/stalled.wav" \
  >"$work/stalled.log" 2>&1 &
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
wait "$stalled" || { cat "$work/stalled.log" >&2; echo "live: the stalled run failed" >&2; exit 1; }
grep -q "init: HALVO_OUTPUT_PULSE=halvo_null: playing live on halvo_null" "$work/stalled.log" ||
  { echo "live: the named sink was not used" >&2; exit 1; }
underrun_lines=$(grep -c "live output: underrun" "$work/stalled.log" || true)
grep "live output: closed" "$work/stalled.log"
[ "$underrun_lines" = 1 ] && grep -qE "live output: closed after [1-9][0-9]* underruns" "$work/stalled.log" ||
  { echo "live: expected one underrun line and a count of at least one" >&2; exit 1; }

pid=$daemon
stop
if kill -0 "$pid" 2>/dev/null || pactl info >/dev/null 2>&1; then
  echo "live: the daemon (pid $pid) is still running" >&2
  exit 1
fi
echo "live: the daemon (pid $pid) has stopped"

"$compare" "$work/heard.wav" "$work/rendered.wav" 0.99 0.5
