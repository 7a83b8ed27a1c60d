# Sourced by the example tests that need a sound server of their own: a PulseAudio daemon with
# one plain null sink (halvo_null), everything of it (runtime folder, socket, state, log) in the
# test's work folder. The caller defines fail() and stops the daemon ($daemon) itself.

# null_sink_environment <work dir>: an empty work folder, and the variables that send every
# libpulse client of this shell to the daemon there.
null_sink_environment() {
  rm -rf "$1"
  mkdir -p "$1/runtime" "$1/state"
  export HOME=$1 XDG_RUNTIME_DIR=$1/runtime PULSE_RUNTIME_PATH=$1/runtime
  export PULSE_STATE_PATH=$1/state PULSE_SERVER=unix:$1/native
}

# start_null_sink_daemon <work dir>: starts the daemon (no configuration file, never exiting on
# its own), sets daemon to its pid and waits until it answers.
start_null_sink_daemon() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target="file:$1/pulseaudio.log" \
    --load="module-null-sink sink_name=halvo_null" \
    --load="module-native-protocol-unix socket=$1/native auth-anonymous=1" &
  daemon=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null || { cat "$1/pulseaudio.log" >&2; fail "the daemon did not start; its log is above"; }
}
