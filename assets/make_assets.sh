#!/usr/bin/env bash
# Regenerates the shipped sound files with sox. Repeatable (-R): running it again yields the
# same bytes, so the committed WAVs stay what this script makes.
set -euo pipefail
cd "$(dirname "$0")"
synth() { sox -R -n -r 48000 -b 16 "$@"; }

# Mono loop for the orbiting sound object: broadband pink noise with a 4 Hz pulse, so left and
# right levels differ at every frequency band the renderer pans. 1 s, four whole pulses, so
# the loop is seamless in level.
synth -c 1 orbit_noise.wav synth 1 pinknoise tremolo 4 60 vol 0.5

# First-order ambisonic bed in AmbiX order (W, Y, Z, X; SN3D): a quiet low rumble straight
# ahead, so W and X carry it and Y and Z stay silent. Half a second keeps the file small.
synth -V1 -c 1 -t wav - synth 0.5 brownnoise lowpass 400 vol 0.25 | sox -R -t wav - ambience_ambix.wav remix 1 0 0 1

# Stereo one-shot for a sound channel: a short two-note pluck.
synth -c 2 chime.wav synth 0.5 pluck 523.25 pluck 659.25 fade 0 0.5 0.4 vol 0.6
