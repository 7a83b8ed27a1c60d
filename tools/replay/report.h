// halvo-replay --dump and --summary: a capture read out as text, without an engine.
#pragma once

#include "capture_reader.h"

namespace halvo_replay {

// One line per call and record: "frame 12 0.200134 s thread 1 vexa_audio_update(...) = 0".
void print_dump(halvo_capture::CaptureReader* reader);

// Frames, duration, calls per function, sources, files and their hashes, threads, dropped
// frames and where the capture ends.
void print_summary(halvo_capture::CaptureReader* reader);

}  // namespace halvo_replay
