/*
 * Reads a two-channel sound file into memory and measures the difference between its ears. Samples
 * stay interleaved, left at frame * 2 and right just after it, and the measurements rely on that
 * layout. Loudness comes from the RMS of a frame range, and delay from the lag at which the
 * low-passed channels correlate best. Ranges are half-open and clamped to the recording.
 */
#include "stereo_levels.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

namespace orbit_demo {
namespace {
// Silence and empty ranges both give the floor of -120 dB; the inner 1e-12 keeps log10 away from
// zero. A mean square of 0.25 is an RMS of 0.5, about -6 dB.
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
  // Drops the zero-filled tail when fewer frames were read than the header announced.
  recording.samples_.resize(static_cast<size_t>(read) * 2);
  return recording;
}

StereoLevel StereoRecording::level(long begin, long end) const {
  begin = std::clamp(begin, 0L, frames());
  // Using the clamped begin as lower bound turns a reversed range into an empty one.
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

namespace {

// Both channels of [begin, end) through the same second-order Butterworth low-pass (bilinear
// transform), so the delay between them is kept and only the band below cutoff_hz is left.
void low_pass(const std::vector<float>& interleaved, long begin, long end, double cutoff_hz,
              int rate, std::vector<double>* left, std::vector<double>* right) {
  // The tangent pre-warps the cutoff so that the bilinear transform puts it at cutoff_hz; this
  // needs a cutoff below half the rate.
  const double k = std::tan(3.14159265358979 * cutoff_hz / rate);
  const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
  const double b0 = k * k * norm, b1 = 2.0 * b0, b2 = b0;
  const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
  for (int channel = 0; channel < 2; ++channel) {
    std::vector<double>& out = channel == 0 ? *left : *right;
    out.assign(static_cast<size_t>(end - begin), 0.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (long frame = begin; frame < end; ++frame) {
      const double x = interleaved[static_cast<size_t>(frame) * 2 + static_cast<size_t>(channel)];
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      out[static_cast<size_t>(frame - begin)] = y;
    }
  }
}

}  // namespace

double StereoRecording::interaural_delay(long begin, long end, double max_lag_s) const {
  // The limit becomes whole frames: 0.001 s at 48000 Hz is 48, so lags -48 to 48 are tried.
  const long max_lag = std::lround(max_lag_s * sample_rate_);
  begin = std::clamp(begin, 0L, frames());
  end = std::clamp(end, begin, frames());
  std::vector<double> left, right;
  low_pass(samples_, begin, end, kDelayBandHz, sample_rate_, &left, &right);
  const long count = end - begin;
  long best_lag = 0;
  // Below the lowest possible correlation, -1, so the first lag tried replaces it.
  double best = -2.0;
  for (long lag = -max_lag; lag <= max_lag; ++lag) {
    // left[t] against right[t - lag], over the frames both hold.
    double cross = 0.0, left_energy = 0.0, right_energy = 0.0;
    // With count 10, lag 3 pairs left 3..9 with right 0..6, and lag -3 pairs left 0..6 with right
    // 3..9.
    for (long t = std::max(0L, lag); t < std::min(count, count + lag); ++t) {
      const double l = left[static_cast<size_t>(t)];
      const double r = right[static_cast<size_t>(t - lag)];
      cross += l * r;
      left_energy += l * l;
      right_energy += r * r;
    }
    // Dividing by the energy of the overlap keeps lags with fewer shared frames comparable; the
    // tiny term avoids dividing by zero in silence.
    const double correlation = cross / std::sqrt(left_energy * right_energy + 1e-30);
    if (correlation > best) {
      best = correlation;
      best_lag = lag;
    }
  }
  // Positive when the left channel lags the right: 24 frames at 48000 Hz give 0.0005 s.
  return static_cast<double>(best_lag) / sample_rate_;
}

}  // namespace orbit_demo
