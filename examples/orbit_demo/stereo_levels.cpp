#include "stereo_levels.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

namespace orbit_demo {
namespace {
double to_db(double sum_squares, long count) {
  if (count <= 0) return -120.0;
  const double rms = std::sqrt(sum_squares / static_cast<double>(count));
  return std::max(-120.0, 20.0 * std::log10(std::max(rms, 1e-12)));
}
}  // namespace

std::optional<StereoRecording> StereoRecording::load(const std::string& path, std::string* error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    *error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return std::nullopt;
  }
  if (info.channels != 2) {
    *error = path + " has " + std::to_string(info.channels) + " channels, expected 2";
    sf_close(file);
    return std::nullopt;
  }
  StereoRecording recording;
  recording.sample_rate_ = info.samplerate;
  recording.samples_.resize(static_cast<size_t>(info.frames) * 2);
  const sf_count_t read = sf_readf_float(file, recording.samples_.data(), info.frames);
  sf_close(file);
  recording.samples_.resize(static_cast<size_t>(read) * 2);
  return recording;
}

StereoLevel StereoRecording::level(long begin, long end) const {
  begin = std::clamp(begin, 0L, frames());
  end = std::clamp(end, begin, frames());
  double left = 0.0;
  double right = 0.0;
  for (long frame = begin; frame < end; ++frame) {
    const double l = samples_[static_cast<size_t>(frame) * 2];
    const double r = samples_[static_cast<size_t>(frame) * 2 + 1];
    left += l * l;
    right += r * r;
  }
  return {to_db(left, end - begin), to_db(right, end - begin)};
}

}  // namespace orbit_demo
