#!/usr/bin/env bash
# The demo as a user meets it: --help lists the knobs, a changed scene never fails a plain run
# (only --check does, and either way the WAV's path is printed), --no-plot removes an old
# picture, a bad command line exits 2 naming the argument at fault, and a missing or unfit file
# or a bad setting is reported by code name and cause. Paths are data: a crafted --out runs
# nothing, a quote in --out-dir still gets its picture, and a picture that cannot be drawn is a
# warning. The user's own HALVO_* variables win or are refused naming both, and the verdicts
# say what was measured.
#
#   check_command_line.sh <orbit_demo> <asset dir> <work dir>
set -uo pipefail
demo=$(realpath "$1") assets=$(realpath "$2") work=$(realpath -m "$3")
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "command line: $*" >&2; failures=$((failures + 1)); }

# run <name> <expected exit code> <demo arguments...>: output in $work/<name>.out
run() {
  local name=$1 expected=$2
  shift 2
  "$demo" "$@" >"$work/$name.out" 2>&1
  local got=$?
  [ "$got" = "$expected" ] || fail "$name: exit $got, expected $expected (see $work/$name.out)"
}
expect() {  # expect <name> <fixed text>
  grep -qF -- "$2" "$work/$1.out" || fail "$1: no line with: $2"
}
expect_not() {  # expect_not <name> <fixed text>
  ! grep -qF -- "$2" "$work/$1.out" || fail "$1: a line with: $2"
}
# The engine's and the library's log lines at error or fatal priority, as host liblog writes them.
error_lines() { grep -E '^[^ ]+ [EF] [0-9]{2}-[0-9]{2} ' "$work/$1.out"; }

run help 0 --help
for knob in --radius --seconds --no-room --object --out --out-dir --render --play --no-plot \
  --assets --show-refusals --check --verbose "-h, --help" --version; do
  expect help "  $knob"
done
run short_help 0 -h
expect short_help "usage: "
run version 0 --version
expect version "orbit_demo 1.0.0 (libhalvo_client interface 1.0)"
# The getopt forms: a value after '=', an option after the scene's own arguments, '--'.
run equals_form 0 --radius=5 --seconds=1 --render=stereo --no-plot --assets="$assets" \
  --out="$work/equals.wav"
expect equals_form "orbit_noise.wav, stereo rendering, radius 5.00 m, one turn in 1.0 s"
[ -s "$work/equals.wav" ] || fail "equals_form: no WAV at --out=$work/equals.wav"
# A bad command line exits 2, before anything runs, with a line naming the argument at fault.
bad_lines=(
  "--render mono|--render takes binaural or stereo, not 'mono'"
  "--radius -1|--radius takes metres from 0.01 to 1000, not '-1'"
  "--radius 0|--radius takes metres from 0.01 to 1000, not '0'"
  "--radius nan|--radius takes metres from 0.01 to 1000, not 'nan'"
  "--radius 1e40|--radius takes metres from 0.01 to 1000, not '1e40'"
  "--seconds 0|--seconds takes 1 to 600, not '0'"
  "--seconds 700|--seconds takes 1 to 600, not '700'"
  "--loud|unknown option '--loud'"
  "-x|unknown option '-x'"
  "--no|unknown option '--no'"
  "--play=1|this option takes no value: '--play=1'"
  "--radius=-1|--radius takes metres from 0.01 to 1000, not '-1'"
  "--out=|--out takes a value, not ''"
  "--radius=|--radius takes a value, not ''"
  "-- --radius 5|unexpected argument '--radius'"
  "stray|unexpected argument 'stray'"
)
for option in --radius --seconds --object --render --out --out-dir --assets; do
  bad_lines+=("$option|a value must follow '$option'")
done
for case in "${bad_lines[@]}"; do
  read -r -a arguments <<<"${case%%|*}"
  run bad_line 2 "${arguments[@]}"
  expect bad_line "${case#*|}"
done

# A distant object no longer leans clearly to one side: reported, but not an error...
far=(--radius 1000 --seconds 1 --no-plot --assets "$assets" --out "$work/far.wav")
run far_plain 0 "${far[@]}"
expect far_plain "not every check held for this scene"
expect far_plain "the mix is in $work/far.wav"
# ...unless the run is a check.
run far_check 1 "${far[@]}" --check
expect far_check "CHECKS FAILED; the mix is in $work/far.wav"

touch "$work/stale_levels.png"
run no_plot 0 --seconds 1 --no-room --no-plot --assets "$assets" --out "$work/stale.wav"
[ ! -e "$work/stale_levels.png" ] || fail "no_plot: the old picture is still there"
expect no_plot "removed the old picture $work/stale_levels.png"

# Files the scene needs, missing or unfit, in asset folders of their own.
mkdir -p "$work/no_chime" "$work/flat_bed"
cp "$assets"/*.wav "$work/no_chime/" && rm "$work/no_chime/chime.wav"
cp "$assets"/*.wav "$work/flat_bed/" && cp "$assets/orbit_noise.wav" "$work/flat_bed/ambience_ambix.wav"
run no_chime 1 --seconds 1 --no-plot --assets "$work/no_chime" --out "$work/x.wav"
expect no_chime "preload chime.wav: -101 HALVO_REF_ERR_UNKNOWN_FILE (no such file under $work/no_chime)"
# The report and the log keep their order in one file: the scene is announced before it fails.
grep -A1000 -F "orbit_demo: orbit_noise.wav, binaural rendering" "$work/no_chime.out" |
  grep -qF "orbit_demo: preload chime.wav: -101" || fail "no_chime: the failure comes before the scene"
run flat_bed 1 --seconds 1 --no-plot --assets "$work/flat_bed" --out "$work/x.wav"
expect flat_bed "createSoundfield ambience_ambix.wav: -102 HALVO_REF_ERR_UNSUPPORTED_FILE (soundfield needs a 4-channel file, got 1)"
expect flat_bed "create soundfield ambience_ambix.wav: -102 HALVO_REF_ERR_UNSUPPORTED_FILE"
# Cleaning up unloads only what was loaded, once: no refusal for the engine to log.
expect_not no_chime "unloadSoundfile"
run chime_object 0 --object chime.wav --seconds 1 --no-plot --assets "$assets" --out "$work/x.wav"
expect_not chime_object "unloadSoundfile"
run no_object 1 --object "$work/none.wav" --no-plot --assets "$assets" --out "$work/x.wav"
expect no_object "--object $work/none.wav: no such file here nor under"
run folder_object 1 --object "$work/no_chime" --no-plot --assets "$assets" --out "$work/x.wav"
expect folder_object "--object $work/no_chime: a folder, not a sound file"

# A user's own object from elsewhere is linked beside the assets in a folder of the run's own,
# gone afterwards; a folder of the user's beside the WAV is never touched.
mkdir -p "$work/own/orbit_demo_assets" "$work/tmp" && touch "$work/own/orbit_demo_assets/keep.txt"
cp "$assets/orbit_noise.wav" "$work/own/my_sound.wav"
TMPDIR=$work/tmp run own_object 0 --object "$work/own/my_sound.wav" --seconds 1 --no-plot \
  --assets "$assets" --out "$work/own/own.wav"
expect own_object "orbit_demo: my_sound.wav, binaural rendering"
[ -e "$work/own/orbit_demo_assets/keep.txt" ] || fail "own_object: the user's folder was emptied"
[ -z "$(ls -A "$work/tmp")" ] || fail "own_object: the links' folder is left in \$TMPDIR"

# A plain successful run prints no error-priority line; the refusal demonstration is asked for,
# and says it is expected before the engine's error lines.
run plain 0 --seconds 1 --no-plot --assets "$assets" --out "$work/plain.wav"
expect plain "all checks passed"
[ -z "$(error_lines plain)" ] || fail "plain: error-priority lines:"$'\n'"$(error_lines plain)"
expect_not plain "secret.wav"
run refusals 0 --show-refusals --seconds 1 --no-plot --assets "$assets" --out "$work/refusals.wav"
expect refusals 'preload "../secret.wav" (not a plain name under the asset folder): -103'
first_error=$(grep -nE '^[^ ]+ [EF] [0-9]{2}-' "$work/refusals.out" | head -n 1 | cut -d: -f1)
expected_at=$(grep -nF "orbit_demo: expected: the engine refuses" "$work/refusals.out" | cut -d: -f1)
[ -n "$first_error" ] && [ -n "$expected_at" ] && ((expected_at < first_error)) ||
  fail "refusals: no 'expected:' line before the engine's error lines"

# Paths are data. A crafted --out (relative, so it is made absolute before the demo enters the
# asset folder, where gnuplot runs) names files and runs nothing: the picture has that very name.
crafted="x'; system 'touch pwned'; y='.wav"
mkdir -p "$work/crafted"
(cd "$work/crafted" && run crafted 0 --seconds 1 --assets "$assets" --out "$crafted")
[ -z "$(find "$work" "$assets" -name pwned)" ] || fail "crafted: the path ran a command"
[ -s "$work/crafted/$crafted" ] || fail "crafted: no WAV named $crafted"
[ -s "$work/crafted/x'; system 'touch pwned'; y='_levels.png" ] || fail "crafted: no picture"
run quoted_dir 0 --seconds 1 --assets "$assets" --out-dir "$work/it's here"
expect quoted_dir "picture of the levels in $work/it's here/orbit_levels.png"
[ -s "$work/it's here/orbit_levels.png" ] || fail "quoted_dir: no picture in $work/it's here"
# A picture that cannot be drawn (no gnuplot on the PATH, a folder where the picture goes) is
# one warning line; the checks hold and a plain run exits 0.
PATH=/nonexistent run no_gnuplot 0 --seconds 1 --assets "$assets" --out "$work/no_gnuplot.wav"
expect no_gnuplot "orbit_demo: warning: no picture of the levels: gnuplot is not installed"
expect no_gnuplot "all checks passed"
mkdir -p "$work/blocked/blocked_levels.png"
run blocked 0 --seconds 1 --assets "$assets" --out "$work/blocked/blocked.wav"
expect blocked "orbit_demo: warning: no picture of the levels: gnuplot failed: "
expect blocked "all checks passed"
[ "$(grep -c -e warning -e gnuplot -e ARG1 "$work/blocked.out")" = 1 ] ||
  fail "blocked: the picture's failure takes more than its warning line"

# An output that is not a regular file is named by its kind before the engine opens it, and
# nothing is drawn beside it.
mkfifo "$work/fifo.wav"
output_cases=(
  "/dev/full|the WAV /dev/full is a character device, not a regular file"
  "$work/fifo.wav|the WAV $work/fifo.wav is a FIFO, not a regular file"
  "$work|the WAV $work is a folder, not a regular file"
)
for case in "${output_cases[@]}"; do
  timeout 20 "$demo" --seconds 1 --assets "$assets" --out "${case%%|*}" >"$work/output.out" 2>&1
  got=$?
  [ "$got" = 1 ] || fail "output ${case%%|*}: exit $got, expected 1"
  expect output "${case#*|}"
done
[ ! -e /dev/full_levels.png ] || fail "output /dev/full: a picture was drawn beside it"
# A missing asset folder is named, not an option the user never gave.
mkdir -p "$work/no_object" && cp "$assets/chime.wav" "$assets/ambience_ambix.wav" "$work/no_object/"
run no_assets 1 --seconds 1 --assets "$work/missing"
expect no_assets "orbit_demo: the asset folder $work/missing: no such folder"
expect_not no_assets "--object"
run no_default_object 1 --seconds 1 --assets "$work/no_object"
expect no_default_object "orbit_demo: the asset folder $work/no_object has no orbit_noise.wav"

# The user's HALVO_* variables win over the demo's defaults and are printed as in force...
HALVO_RENDER=stereo run env_render 0 --seconds 1 --no-plot --assets "$assets" --out "$work/env.wav"
expect env_render "orbit_noise.wav, stereo rendering"
expect env_render "  HALVO_RENDER=stereo  (your environment)"
expect env_render "  HALVO_FRAMES_PER_SECOND=60  (the demo)"
(cd "$work" && HALVO_OUTPUT_WAV=env_own.wav run env_wav 0 --seconds 1 --no-plot --assets "$assets")
expect env_wav "  HALVO_OUTPUT_WAV=$work/env_own.wav  (your environment)"
[ -s "$work/env_own.wav" ] || fail "env_wav: no WAV where HALVO_OUTPUT_WAV named it"
# ...or, where they disagree with an option or the scene, refused naming both.
disagree="in your environment disagree: drop the option or unset the variable"
env_conflicts=(
  "HALVO_RENDER=stereo|--render binaural|--render binaural and HALVO_RENDER=stereo $disagree"
  "HALVO_OUTPUT_WAV=$work/a.wav|--out $work/b.wav|--out $work/b.wav and HALVO_OUTPUT_WAV=$work/a.wav $disagree"
  "HALVO_OUTPUT_PULSE=0|--play|--play and HALVO_OUTPUT_PULSE=0 $disagree"
  "HALVO_LOG_LEVEL=1|--verbose|--verbose and HALVO_LOG_LEVEL=1 $disagree"
  "HALVO_FRAMES_PER_SECOND=30||HALVO_FRAMES_PER_SECOND=30 in your environment: the demo's scene is timed at 60 updates a second"
  "HALVO_OUTPUT_WAV=||HALVO_OUTPUT_WAV is set but empty"
)
for case in "${env_conflicts[@]}"; do
  IFS='|' read -r variable options_text line <<<"$case"
  read -r -a arguments <<<"$options_text"
  env "$variable" "$demo" "${arguments[@]}" --seconds 1 --no-plot --assets "$assets" \
    >"$work/conflict.out" 2>&1
  got=$?
  [ "$got" = 2 ] || fail "conflict $variable $options_text: exit $got, expected 2"
  expect conflict "$line"
done

# The verdicts say what was measured: "louder" is the level difference against the stated
# 3 dB, "first" the delay against 0.10 ms, and a pan shows no delay column. A far object leans
# by less than the margin in some quarters, so both answers appear.
for render in binaural stereo; do
  run "verdict_$render" 0 --radius 50 --seconds 1 --no-plot --render "$render" \
    --assets "$assets" --out "$work/verdict.wav"
  awk -v render="$render" '
    /^  quarter/ { header = $0; next }
    /^  [1-4] / {
      rows++
      side = render == "binaural" ? $7 : $6; louder = render == "binaural" ? $8 : $7
      # Figures printed within rounding of a threshold are not judged from the text.
      lean = side == "right" ? $5 : -$5
      want = lean >= 3.0 ? "yes" : "no"
      if (louder != want && (lean - 3.0) ^ 2 > 0.05 ^ 2) {
        print "quarter " $1 ": " $5 " dB read as louder " louder; bad = 1
      }
      if (render == "binaural" && $6 != "-") {
        lead = side == "right" ? $6 : -$6
        first = lead >= 0.10 ? "yes" : "no"
        if ($9 != first && (lead - 0.10) ^ 2 > 0.005 ^ 2) {
          print "quarter " $1 ": ITD " $6 " ms read as first " $9; bad = 1
        }
      }
      if (louder == "no") saw_no = 1
    }
    END {
      if (rows != 4) { print rows " quarter rows"; bad = 1 }
      if (!saw_no) { print "no quarter under the margin: the case shows nothing"; bad = 1 }
      if ((header ~ /ITD/) != (render == "binaural")) { print "delay column: " header; bad = 1 }
      exit bad
    }' "$work/verdict_$render.out" >&2 || fail "verdict_$render: verdicts that do not match"
done

# Progress once a second on --play, on a terminal only (a server that is not there: the demo
# says so and plays on in real time).
progress=(--play --seconds 1 --no-plot --assets "$assets" --out "$work/progress.wav")
PULSE_SERVER=unix:$work/no_server run progress_pipe 0 "${progress[@]}"
expect_not progress_pipe "playing 1 s of"
PULSE_SERVER=unix:$work/no_server script -qec "$(printf '%q ' "$demo" "${progress[@]}")" \
  /dev/null >"$work/progress_tty.out" 2>&1 || fail "progress_tty: exit $?"
expect progress_tty "orbit_demo: playing 1.0 s of 1.5 s"
expect progress_tty "orbit_demo: playing 1.5 s of 1.5 s"

HALVO_OUTPUT_WAV_FORMAT=mp3 run bad_format 1 --seconds 1 --no-plot --assets "$assets" --out "$work/x.wav"
expect bad_format "init: HALVO_OUTPUT_WAV_FORMAT=mp3: expected float or pcm16"

[ "$failures" = 0 ] || exit 1
echo "command line: every case answered as expected"
