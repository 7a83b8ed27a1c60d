#!/usr/bin/env bash
# Under the capture, then replayed, a run renders the same WAV as without it:
#   - the orbit demo, binaurally and panned: the captured run's WAV and log lines are the direct
#     run's (the capture adds only its own line; the engine names none of the capture's
#     variables), and the replay's WAV is byte for byte the same;
#   - a scene of every export and every kind of source on two threads with two contexts: both
#     WAVs replay byte for byte, and no replayed call differs from the recorded one;
#   - a capture cut short replays to its last whole frame and says where it ends;
#   - a session recorded against another engine (the recording fake, whose ids differ) replays
#     with its ids mapped, and the call whose out-value the fake scripted is counted as differing.
# capture_round_trip.sh <orbit_demo> <every_export_scene> <libhalvo_capture.so> <halvo-replay>
#                       <asset dir> <work dir> <preload_session>
set -euo pipefail
demo=$1 scene=$2 capture=$3 replay=$4 assets=$5 work=$6 fake_session=$7
rm -rf "$work"
mkdir -p "$work"
fail() { echo "capture_round_trip: $*" >&2; exit 1; }

# The log lines without their time, process and thread columns, and without the capture's own.
lines() { grep -v '^Halvo:Capture ' "$1" | sed -E 's/^(Halvo:[A-Za-z_]+ [A-Z]) [0-9-]+ [0-9:.]+ +[0-9]+ +[0-9]+ /\1 /'; }

# The variables the capture library reads, from its strings: those set below, and those the
# reference engine knows as the capture's (reference_engine/src/settings/settings.cpp).
read_by_capture=$(grep -ao 'HALVO_[A-Z_]*' "$capture" | sort -u | tr '\n' ' ')
[ "$read_by_capture" = "HALVO_CAPTURE HALVO_CAPTURE_BUFFER_MB HALVO_CAPTURE_SYNC " ] ||
  fail "the capture reads $read_by_capture: name each new one here and in the engine's settings"

for render in binaural stereo; do
  out=$work/demo-$render.wav
  # Every variable of the capture's (the defaults, as values), on both runs: the demo lists each
  # HALVO_* variable it finds, so the direct run has the same environment, without the library.
  # The engine knows them as the capture's and names none of them.
  vars=(HALVO_CAPTURE="$work/demo-$render.hcap" HALVO_CAPTURE_SYNC=0 HALVO_CAPTURE_BUFFER_MB=4)
  env "${vars[@]}" \
    "$demo" --render "$render" --assets "$assets" --out "$out" --no-plot >"$work/direct-$render.log" 2>&1
  mv "$out" "$work/direct-$render.wav"
  env LD_PRELOAD="$capture" "${vars[@]}" \
    "$demo" --render "$render" --assets "$assets" --out "$out" --no-plot >"$work/captured-$render.log" 2>&1
  cmp "$work/direct-$render.wav" "$out" || fail "$render: the captured run's WAV differs"
  diff <(lines "$work/direct-$render.log") <(lines "$work/captured-$render.log") ||
    fail "$render: the captured run's output differs (above)"
  ! grep 'not a setting of this engine' "$work/captured-$render.log" ||
    fail "$render: the engine names a variable of the capture's (above)"
  grep -q '^Halvo:Capture .*recording every call to' "$work/captured-$render.log" ||
    fail "$render: the capture did not say it records"
  "$replay" "$work/demo-$render.hcap" --assets "$assets" --out "$work/replay-$render.wav" \
    --render "$render" --as-fast-as-possible >"$work/replay-$render.log" 2>&1 ||
    fail "$render: halvo-replay failed: $(tail -n 3 "$work/replay-$render.log")"
  cmp "$work/direct-$render.wav" "$work/replay-$render.wav" || fail "$render: the replayed WAV differs"
  grep -q ' 0 differ from the capture' "$work/replay-$render.log" ||
    fail "$render: replayed results differ: $(grep differs "$work/replay-$render.log" | head -n 3)"
  echo "capture_round_trip: orbit demo, $render: captured and replayed WAVs identical to the direct run"
done

# A capture that cannot be written (a folder that does not exist; a full disk, as /dev/full is):
# one line of the capture's, and the app runs on as it would without it.
for target in "$work/no/such/folder/x.hcap" /dev/full; do
  LD_PRELOAD=$capture HALVO_CAPTURE=$target \
    "$demo" --assets "$assets" --out "$work/unwritable.wav" --no-plot >"$work/unwritable.log" 2>&1 ||
    fail "$target: the demo failed under the capture"
  cmp "$work/direct-binaural.wav" "$work/unwritable.wav" || fail "$target: the WAV differs"
  errors=$(grep -c '^Halvo:Capture E .*capture .*: \(.*calls are forwarded\|write failed\)' "$work/unwritable.log" || true)
  ((errors == 1)) || fail "$target: $errors error lines of the capture's, expected one:"$'\n'"$(grep Halvo:Capture "$work/unwritable.log")"
done
echo "capture_round_trip: an unwritable capture is one line, and the demo renders the same WAV"

"$scene" "$assets" "$work/scene-direct.wav" >"$work/scene-direct.log" 2>&1
LD_PRELOAD=$capture HALVO_CAPTURE=$work/scene.hcap HALVO_CAPTURE_SYNC=1 \
  "$scene" "$assets" "$work/scene-captured.wav" >"$work/scene-captured.log" 2>&1
"$replay" "$work/scene.hcap" --assets "$assets" --out "$work/scene-replay.wav" --as-fast-as-possible \
  >"$work/scene-replay.log" 2>&1 || fail "scene: halvo-replay failed: $(tail -n 3 "$work/scene-replay.log")"
for suffix in "" -2; do
  cmp "$work/scene-direct$suffix.wav" "$work/scene-captured$suffix.wav" || fail "scene: captured WAV$suffix differs"
  cmp "$work/scene-direct$suffix.wav" "$work/scene-replay$suffix.wav" || fail "scene: replayed WAV$suffix differs"
done
grep -q ' 0 differ from the capture' "$work/scene-replay.log" ||
  fail "scene: replayed results differ: $(grep differs "$work/scene-replay.log" | head -n 3)"
summary=$("$replay" "$work/scene.hcap" --summary)
for expected in 'threads: 4' 'sources created: 2 sound objects, 2 soundfields, 2 sound channels' \
                'dropped frames: 0' 'the capture ends normally after frame 122'; do
  grep -qF "$expected" <<<"$summary" || fail "scene: the summary lacks '$expected':"$'\n'"$summary"
done
# Every export is in the capture.
calls=$(sed -n '/^calls:/,/^sources/p' <<<"$summary" | grep -c '^  vexa_audio_')
((calls == 36)) || fail "scene: $calls exports in the summary, expected 36"
echo "capture_round_trip: every export, two threads, two contexts: both WAVs identical"

# Cut in the middle of the capture: replayed to its last whole frame, with the line saying so.
size=$(stat -c %s "$work/scene.hcap")
head -c $((size / 2)) "$work/scene.hcap" >"$work/cut.hcap"
"$replay" "$work/cut.hcap" --assets "$assets" --out "$work/cut.wav" --as-fast-as-possible \
  >"$work/cut.log" 2>&1 || fail "cut: halvo-replay failed: $(tail -n 3 "$work/cut.log")"
grep -E 'the capture ends after frame [0-9]+ .*, the last whole frame: it stops in a chunk cut short' \
  "$work/cut.log" >/dev/null || fail "cut: no line saying where the capture ends: $(tail -n 2 "$work/cut.log")"
echo "capture_round_trip: $(grep -o 'the capture ends after frame [0-9]*' "$work/cut.log") of the half-length copy"

# Recorded against the fake engine: it issued id 7 and a volume of 0.75. The reference engine
# issues id 0: every call on 7 goes to 0, and only the volume it reports differs.
mkdir -p "$work/fake_assets"
cp "$assets/chime.wav" "$work/fake_assets/birds.wav"
LD_PRELOAD=$capture HALVO_CAPTURE=$work/fake.hcap "$fake_session" run >"$work/fake.log" 2>&1 ||
  fail "the session on the fake engine failed: $(tail -n 3 "$work/fake.log")"
"$replay" "$work/fake.hcap" --assets "$work/fake_assets" --as-fast-as-possible >"$work/fake-replay.log" 2>&1 ||
  fail "replaying the fake's session failed: $(tail -n 3 "$work/fake-replay.log")"
grep -q ' 1 differ from the capture' "$work/fake-replay.log" ||
  fail "the fake's session: expected one differing call: $(grep -E 'differ' "$work/fake-replay.log")"
grep -qF 'sound_id=7, volume=&out) = 0, volume -> 0.75 [0x3f400000]; replayed = 0, volume -> 1 [0x3f800000]' \
  "$work/fake-replay.log" || fail "the fake's session: the differing call is not the volume: $(grep differs "$work/fake-replay.log")"
echo "capture_round_trip: a session recorded on another engine replays with its ids mapped"
