/*
 * Loads a SOFA file once through libmysofa and turns it into reference stereo renderings. A
 * direction in degrees becomes a Cartesian vector, libmysofa interpolates a filter pair for it,
 * the delays are put in front as zeros, and the mono signal is convolved with both results. The
 * constructor leaves either an open handle or an error text, and ok() must be true before
 * responses or renderings are asked for.
 */
#include "hrir_dataset.h"

#include <mysofa.h>

#include <algorithm>
#include <cmath>

namespace halvo_binaural {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

std::vector<float> convolve(const std::vector<float>& x, const std::vector<float>& h) {
  std::vector<float> y(x.size() + h.size() - 1, 0.0f);
  for (size_t i = 0; i < x.size(); ++i) {
    // A silent sample adds nothing, so a signal's silent lead-in skips the inner loop.
    if (x[i] == 0.0f) continue;
    for (size_t j = 0; j < h.size(); ++j) y[i + j] += x[i] * h[j];
  }
  return y;
}

// The delay is in seconds and is rounded to whole samples: 0.0001 s at 48 kHz is 4.8, so 5 zeros
// go in front. The response grows by that much and loses no taps; a delay that rounds to zero or
// below leaves it as it is.
std::vector<float> delayed(std::vector<float> h, float seconds) {
  const long samples = std::lround(seconds * kRate);
  if (samples > 0) h.insert(h.begin(), static_cast<size_t>(samples), 0.0f);
  return h;
}

}  // namespace

Vector3 sofa_vector(const Direction& direction) {
  const double azimuth = direction.azimuth_deg * kRadiansPerDegree;
  const double elevation = direction.elevation_deg * kRadiansPerDegree;
  return {std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
          std::sin(elevation)};
}

Vector3 engine_vector(const Direction& direction) {
  const Vector3 sofa = sofa_vector(direction);
  return {-sofa.y, sofa.z, -sofa.x};  // left is -X, up is +Y, front is -Z
}

HrirDataset::HrirDataset(const std::string& sofa_path) {
  int err = 0;
  easy_ = mysofa_open(sofa_path.c_str(), static_cast<float>(kRate), &filter_length_, &err);
  if (easy_ == nullptr) {
    error_ = sofa_path + ": libmysofa error " + std::to_string(err);
  } else if (filter_length_ <= 0) {
    error_ = sofa_path + ": no impulse responses";
    // Closed here because the handle is then cleared to make ok() false, and the destructor skips
    // a null handle.
    mysofa_close(easy_);
    easy_ = nullptr;
  } else {
    // mysofa_open leaves the source positions in Cartesian coordinates.
    const float* position = easy_->hrtf->SourcePosition.values;
    for (unsigned m = 0; m < easy_->hrtf->M; ++m, position += 3) {
      const double length =
          std::sqrt(double(position[0]) * position[0] + double(position[1]) * position[1] +
                    double(position[2]) * position[2]);
      // A position at the origin has no direction, and the division below would fail on it.
      if (length == 0.0) continue;
      lowest_elevation_deg_ =
          std::min(lowest_elevation_deg_, std::asin(position[2] / length) / kRadiansPerDegree);
    }
  }
}

HrirDataset::~HrirDataset() {
  if (easy_ != nullptr) mysofa_close(easy_);
}

Ears HrirDataset::impulse_responses(const Direction& direction) const {
  const Vector3 toward = sofa_vector(direction);
  std::vector<float> left(static_cast<size_t>(filter_length_));
  std::vector<float> right(static_cast<size_t>(filter_length_));
  float left_delay = 0.0f;
  float right_delay = 0.0f;
  mysofa_getfilter_float(easy_, static_cast<float>(toward.x), static_cast<float>(toward.y),
                         static_cast<float>(toward.z), left.data(), right.data(), &left_delay,
                         &right_delay);
  return {delayed(left, left_delay), delayed(right, right_delay)};
}

Ears HrirDataset::render(const std::vector<float>& mono, const Direction& direction) const {
  const Ears h = impulse_responses(direction);
  Ears out{convolve(mono, h.left), convolve(mono, h.right)};
  // Delays may differ per ear: both outputs the same length.
  const size_t length = std::max(out.left.size(), out.right.size());
  // With delays of 5 and 12 samples the left output is 7 frames shorter and gets 7 zeros at its
  // end.
  out.left.resize(length, 0.0f);
  out.right.resize(length, 0.0f);
  return out;
}

}  // namespace halvo_binaural
