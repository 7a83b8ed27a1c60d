// Transport without clicks: pausing, stopping, resuming and restarting a source, and pausing and
// resuming the engine, fade the sound out or in over a short linear ramp (5 ms, or one update if
// that is shorter) instead of cutting it at full level.
//
// A source's state changes at the call (isSoundPlaying and the read position mean what they
// always did); what is still to be heard is kept beside it: a release, one fade-out read from
// where the source was that moves nothing, and a fade-in for the next update. The engine's own
// fade is applied to the whole mix, reverb included.
#pragma once

#include <algorithm>

#include "source.h"

namespace halvo_ref {

constexpr int kFadeSamples = 240;  // 5 ms at 48 kHz

// The fade's length in an update of `block` samples.
inline int fade_length(int block) { return std::min(kFadeSamples, block); }

// pauseSound, resumeSound, playSound and stopSound, fades included. playSound starts the
// source from its beginning at full level (its own onset is the file's); if it was being heard,
// that playback fades out beside the new one.
void pause_source(Source& source);
void resume_source(Source& source);
void restart_source(Source& source, bool looping);
void stop_source(Source& source);

// The engine's pending fade: kOut on the first update after pause(), kIn on the first after
// resume(); a pause and a resume before any update cancel out.
enum class EngineFade { kNone, kOut, kIn };
EngineFade fade_after_pause(EngineFade pending);
EngineFade fade_after_resume(EngineFade pending);

// Multiplies the first `length` samples of the block by a linear fade (in: (i + 1) / length,
// out: 1 - (i + 1) / length); a fade out also silences the rest of the block.
void apply_fade(float* left, float* right, int block, int length, EngineFade fade);

}  // namespace halvo_ref
