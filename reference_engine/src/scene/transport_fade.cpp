#include "transport_fade.h"

namespace halvo_ref {
namespace {

// Whether the source was heard in the last update, so that stopping it now needs a fade.
bool audible(const Source& source) {
  return source.state == PlayState::kPlaying && source.has_last_gains && !source.fade_in;
}

void start_release(Source& source) {
  source.releasing = true;
  source.release_cursor = source.cursor;
}

}  // namespace

void pause_source(Source& source) {
  if (source.state != PlayState::kPlaying) return;
  if (audible(source)) start_release(source);
  source.fade_in = false;
  source.state = PlayState::kPaused;
}

void resume_source(Source& source) {
  if (source.state != PlayState::kPaused) return;
  source.state = PlayState::kPlaying;
  if (source.releasing && source.release_cursor == source.cursor) {
    source.releasing = false;  // paused and resumed within one update: nothing was cut
  } else {
    source.fade_in = true;
  }
}

void restart_source(Source& source, bool looping) {
  if (audible(source)) start_release(source);  // the old playback fades out beside the new one
  source.state = PlayState::kPlaying;
  source.looping = looping;
  source.cursor = 0;
  source.has_last_gains = false;  // a new start has nothing to ramp from
  source.fade_in = false;
}

void stop_source(Source& source) {
  if (audible(source)) start_release(source);
  source.fade_in = false;
  source.state = PlayState::kStopped;
  source.cursor = 0;
}

EngineFade fade_after_pause(EngineFade pending) {
  return pending == EngineFade::kIn ? EngineFade::kNone : EngineFade::kOut;
}

EngineFade fade_after_resume(EngineFade pending) {
  return pending == EngineFade::kOut ? EngineFade::kNone : EngineFade::kIn;
}

void apply_fade(float* left, float* right, int block, int length, EngineFade fade) {
  if (fade == EngineFade::kNone) return;
  const float step = 1.0f / static_cast<float>(length);
  for (int k = 0; k < length; ++k) {
    const float rising = step * static_cast<float>(k + 1);
    const float gain = fade == EngineFade::kIn ? rising : 1.0f - rising;
    left[k] *= gain;
    right[k] *= gain;
  }
  if (fade == EngineFade::kOut) {
    std::fill(left + length, left + block, 0.0f);
    std::fill(right + length, right + block, 0.0f);
  }
}

}  // namespace halvo_ref
