#include "spatialaudio_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace scene_bench {
namespace {
constexpr unsigned kOrder = 3;
constexpr bool kWithHeight = true;  // 16 channels, as the reference engine's binaural bus

// The SOFA file the reference engine renders with in the same process: HALVO_HRTF when set,
// else the engine's default.
std::string hrtf_path() {
  const char* chosen = std::getenv("HALVO_HRTF");
  return chosen != nullptr && *chosen != '\0' ? chosen : VEXA_BENCH_HRTF_PATH;
}
}  // namespace

SpatialAudioScene::SpatialAudioScene(const SceneConfig& config, const std::vector<float>& clip)
    : clip_(clip), block_(kFramesPerUpdate), moving_(config.moving) {
  if (!config.binaural || config.room) {
    error_ = "libspatialaudio renders the binaural scenes without the room only";
    return;
  }
  if (clip.empty()) {
    error_ = "no clip to play";
    return;
  }
  // The library reports its set-up on std::cout; kept out of the benchmark's table, and handed
  // back as the reason when the binauralizer cannot be configured.
  std::ostringstream said;
  std::streambuf* const console = std::cout.rdbuf(said.rdbuf());
  unsigned tail = 0;
  const std::string hrtf = hrtf_path();
  const bool configured =
      binauralizer_.Configure(kOrder, kWithHeight, kSampleRate, kFramesPerUpdate, tail, hrtf);
  std::cout.rdbuf(console);
  if (!configured || tail == 0) {
    std::string why = said.str();
    std::replace(why.begin(), why.end(), '\n', ' ');
    while (!why.empty() && why.back() == ' ') why.pop_back();
    error_ = "libspatialaudio's binauralizer cannot be configured with " + hrtf +
             (why.empty() ? "" : ": " + why);
    return;
  }
  if (!source_bus_.Configure(kOrder, kWithHeight, kFramesPerUpdate) ||
      !mix_bus_.Configure(kOrder, kWithHeight, kFramesPerUpdate)) {
    error_ = "cannot configure libspatialaudio's B-format buses";
    return;
  }
  encoders_.resize(static_cast<size_t>(config.sources));
  for (int i = 0; i < config.sources; ++i) {
    CAmbisonicEncoder& encoder = encoders_[static_cast<size_t>(i)];
    if (!encoder.Configure(kOrder, kWithHeight, 0)) {
      error_ = "cannot configure libspatialaudio's encoder " + std::to_string(i);
      return;
    }
    place(encoder, source_position(i, config.sources));
  }
  for (int e = 0; e < 2; ++e) {
    ears_[e].assign(kFramesPerUpdate, 0.0f);
    ear_outputs_[e] = ears_[e].data();
  }
}

// Ambisonic azimuth turns anticlockwise from straight ahead (towards the left); the scene's
// listener looks along -Z with +X to the right. The encoder leaves distance out, so the
// source's gain carries the same inverse-distance law (reference distance 1 m) as OpenAL's.
void SpatialAudioScene::place(CAmbisonicEncoder& encoder, const Position& where) {
  const float across = std::hypot(where.x, where.z);
  const float distance = std::hypot(across, where.y);
  encoder.SetPosition({std::atan2(-where.x, -where.z), std::atan2(where.y, across), distance});
  encoder.SetGain(1.0f / std::max(distance, 1.0f));
  encoder.Refresh();
}

bool SpatialAudioScene::render_update() {
  ++updates_;
  for (size_t done = 0; done < block_.size();) {
    const size_t take = std::min(block_.size() - done, clip_.size() - clip_at_);
    std::copy_n(clip_.begin() + static_cast<std::ptrdiff_t>(clip_at_), take,
                block_.begin() + static_cast<std::ptrdiff_t>(done));
    done += take;
    clip_at_ = (clip_at_ + take) % clip_.size();
  }
  const int n = static_cast<int>(encoders_.size());
  mix_bus_.Reset();
  for (int i = 0; i < n; ++i) {
    CAmbisonicEncoder& encoder = encoders_[static_cast<size_t>(i)];
    if (moving_) place(encoder, moving_source_position(i, n, updates_));
    encoder.Process(block_.data(), kFramesPerUpdate, &source_bus_);
    mix_bus_ += source_bus_;
  }
  binauralizer_.Process(&mix_bus_, ear_outputs_);
  return true;
}

}  // namespace scene_bench
