/*
 * Places the scene's sources on their circle, standing or orbiting, names a configuration and
 * loads the clip.
 */
#include "scene_layout.h"

#include <cmath>

#include <sndfile.h>

namespace scene_bench {

Position source_position(int i, int n) {
  const float bearing = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(n);
  // Bearing 0 is straight ahead and grows clockwise seen from above: source 1 of 4 lands at about
  // x = 3, z = 0.
  return {kCircleRadius * std::sin(bearing), 0.0f, -kCircleRadius * std::cos(bearing)};
}

Position moving_source_position(int i, int n, int update) {
  // kOrbitSeconds is a double, so update / 480 keeps its fraction: 120 updates make a quarter
  // turn.
  const double bearing =
      2.0 * 3.14159265358979 *
      (static_cast<double>(i) / n + update / (kOrbitSeconds * kUpdatesPerSecond));
  return {static_cast<float>(kCircleRadius * std::sin(bearing)), 0.0f,
          static_cast<float>(-kCircleRadius * std::cos(bearing))};
}

std::string SceneConfig::label() const {
  return std::string(binaural ? "binaural/" : "") + "sources:" + std::to_string(sources) +
         (room ? "/room:on" : "/room:off") + (moving ? "/moving" : "");
}

std::vector<float> load_mono_clip(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<float> samples;
  // A clip of another rate or channel count comes back empty, like one that cannot be opened.
  if (info.channels == 1 && info.samplerate == kSampleRate) {
    samples.resize(static_cast<size_t>(info.frames));
    // Trims the buffer to the frames actually read.
    samples.resize(static_cast<size_t>(sf_readf_float(file, samples.data(), info.frames)));
  }
  sf_close(file);
  return samples;
}

}  // namespace scene_bench
