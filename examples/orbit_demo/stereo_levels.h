// Reads a rendered stereo WAV and measures left and right levels over frame ranges.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orbit_demo {

struct StereoLevel {
  double left_db;
  double right_db;
};

// Interaural delays are measured below this frequency, where the waveform carries them and its
// period (over 1.25 ms) is longer than any head's delay, so the correlation has one peak within
// +-1 ms. (Above, a head's delay shows in the envelope only, and a binaural decoder may trade
// phase there for magnitude.)
constexpr double kDelayBandHz = 800.0;

class StereoRecording {
 public:
  // Empty if the file cannot be read or is not two-channel.
  static std::optional<StereoRecording> load(const std::string& path, std::string* error);

  long frames() const { return static_cast<long>(samples_.size() / 2); }
  int sample_rate() const { return sample_rate_; }

  // RMS level in dBFS of each channel over frames [begin, end), clamped to the recording.
  // Silence reads as -120 dB rather than minus infinity.
  StereoLevel level(long begin, long end) const;
  // The interaural time difference over frames [begin, end), in seconds: the lag within
  // +-max_lag_s at which the left channel best matches the right one delayed, by normalised
  // cross-correlation below kDelayBandHz. Positive when the left lags (the sound reaches the
  // right ear first).
  double interaural_delay(long begin, long end, double max_lag_s) const;

 private:
  std::vector<float> samples_;  // interleaved left, right
  int sample_rate_ = 0;
};

}  // namespace orbit_demo
