// The measured head the renderer is judged against: a SOFA file's head-related impulse
// responses read with libmysofa at 48 kHz, and a sound convolved directly with the response
// of one direction, the way a per-source HRTF renderer would play it.
#pragma once

#include <string>
#include <vector>

#include "binaural_cues.h"

struct MYSOFA_EASY;

namespace halvo_binaural {

// A direction around the head. Azimuth counts counter-clockwise seen from above, from the
// front (left is +90 degrees); elevation is up from the horizontal plane.
struct Direction {
  double azimuth_deg, elevation_deg;
};

struct Vector3 {
  double x, y, z;
};

// The unit vector toward a direction in the SOFA listener frame: X front, Y left, Z up.
Vector3 sofa_vector(const Direction& direction);
// The same direction in the engine's head frame: +X right, +Y up, the listener looks along -Z.
Vector3 engine_vector(const Direction& direction);

class HrirDataset {
 public:
  explicit HrirDataset(const std::string& sofa_path);
  ~HrirDataset();
  HrirDataset(const HrirDataset&) = delete;
  HrirDataset& operator=(const HrirDataset&) = delete;

  bool ok() const { return easy_ != nullptr; }
  const std::string& error() const { return error_; }
  int filter_length() const { return filter_length_; }
  // The lowest elevation the file measured: below it libmysofa's responses are extrapolated.
  double lowest_elevation_deg() const { return lowest_elevation_deg_; }

  // Both ears' impulse responses toward the direction (libmysofa interpolates between the
  // measured ones), with the file's broadband delays applied to the nearest sample.
  Ears impulse_responses(const Direction& direction) const;
  // mono convolved with impulse_responses(direction): mono.size() + filter_length() - 1 long.
  Ears render(const std::vector<float>& mono, const Direction& direction) const;

 private:
  MYSOFA_EASY* easy_ = nullptr;
  int filter_length_ = 0;
  double lowest_elevation_deg_ = 90.0;
  std::string error_;
};

}  // namespace halvo_binaural
