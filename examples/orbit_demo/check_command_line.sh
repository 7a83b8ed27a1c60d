#!/usr/bin/env bash
# The demo as a user meets it: --help lists the knobs, a changed scene never fails a plain run
# (only --check does, and either way the WAV's path is printed), --no-plot removes an old
# picture, a bad command line exits 2 naming the argument at fault, and a missing or unfit file
# or a bad setting is reported by code name and cause.
#
#   check_command_line.sh <orbit_demo> <asset dir> <work dir>
set -uo pipefail
demo=$1 assets=$2 work=$3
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

run help 0 --help
for knob in --radius --seconds --no-room --object --out --render --play --no-plot --check; do
  expect help "  $knob"
done
# A bad command line exits 2, before anything runs, with a line naming the argument at fault.
bad_lines=(
  "--render mono|--render takes binaural or stereo, not 'mono'"
  "--radius -1|--radius takes metres from 0.01 to 1000, not '-1'"
  "--radius 0|--radius takes metres from 0.01 to 1000, not '0'"
  "--radius nan|--radius takes metres from 0.01 to 1000, not 'nan'"
  "--radius 1e40|--radius takes metres from 0.01 to 1000, not '1e40'"
  "--seconds 0|--seconds takes 1 to 600, not '0'"
  "--seconds 700|--seconds takes 1 to 600, not '700'"
  "--loud|unexpected argument '--loud'"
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

HALVO_OUTPUT_WAV_FORMAT=mp3 run bad_format 1 --seconds 1 --no-plot --assets "$assets" --out "$work/x.wav"
expect bad_format "init: HALVO_OUTPUT_WAV_FORMAT=mp3: expected float or pcm16"

[ "$failures" = 0 ] || exit 1
echo "command line: every case answered as expected"
