#!/usr/bin/env bash
# Logging on the host as on a device, without code: the demo runs with HALVO_LOG_LEVEL=2 and
# HALVO_LOG_FILE set (and no --verbose), and the library's debug traces must be on stderr and,
# the same lines in logcat's threadtime format, in the file, which the context's init opens:
# what the library says before it calls init (vexa_audio_create's first trace) is kept until
# then and is in the file too, stamped when it was said.
#
#   check_host_logging.sh <orbit_demo> <asset dir> <work dir>
set -euo pipefail
demo=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
log=$work/halvo.log

HALVO_LOG_LEVEL=2 HALVO_LOG_FILE=$log "$demo" --seconds 1 --no-plot --assets "$assets" \
  --out "$work/mix.wav" >"$work/stdout.txt" 2>"$work/stderr.txt"

fail() { echo "host logging: $*" >&2; exit 1; }
# stderr, as host liblog writes it: "tag P MM-DD HH:MM:SS pid tid message".
stderr_lines=$(sed -nE 's/^([^ ]+) ([VDIWEF]) [0-9-]+ [0-9:]+ +[0-9]+ +[0-9]+ (.*)$/\2 \1: \3/p' \
  "$work/stderr.txt")
# The file, as logcat -v threadtime prints: "MM-DD HH:MM:SS.mmm pid tid P tag: message".
file_lines=$(sed -nE 's/^[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} +[0-9]+ +[0-9]+ ([VDIWEF]) (.*)$/\1 \2/p' \
  "$log")

grep -qE '^D Halvo:VEXA_Audio: vexa_audio_update: Enter' <<<"$stderr_lines" ||
  fail "no debug trace of vexa_audio_update on stderr"
[ "$(grep -c . "$log")" = "$(grep -c . <<<"$file_lines")" ] ||
  fail "$log has lines that are not in logcat's threadtime format"
grep -qE '^[A-Z] Halvo:VEXA_Audio: vexa_audio_create: Enter' <<<"$file_lines" ||
  fail "vexa_audio_create's first trace, said before init opened the file, is not in it"
[ "$stderr_lines" = "$file_lines" ] || {
  diff <(echo "$stderr_lines") <(echo "$file_lines") | head >&2
  fail "stderr and $log differ"
}
echo "host logging: $(grep -c . <<<"$file_lines") lines on stderr and in $log," \
  "$(grep -c '^D ' <<<"$file_lines") of them debug traces; the first:"
head -n 3 "$log"
