// Geometry of the scene. Right-handed coordinates: +X right, +Y up, the listener looks along -Z.
// A rotation is a unit quaternion that turns a local frame into the world frame.
#pragma once

#include <cstdint>

#include "halvo_reference.h"

namespace halvo_ref {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
};

struct Rolloff {
  int32_t model = HALVO_REF_ROLLOFF_LOGARITHMIC;
  float min_distance = 1.0f;
  float max_distance = 500.0f;
};

// The unit quaternion of (w, x, y, z), or false if it is not finite or has (near) zero norm.
bool normalised(float w, float x, float y, float z, Quat* out);
Quat conjugate(const Quat& q);
Quat multiply(const Quat& a, const Quat& b);
Vec3 rotate(const Quat& q, const Vec3& v);
// Row-major 3x3 rotation matrix of q.
void rotation_matrix(const Quat& q, float m[3][3]);

// A source as the listener sees it: the unit direction in the head frame (zero for a source at
// the head) and the distance. Worked out in double, so that any two finite positions give a
// finite distance and a valid direction.
struct HeadFrameView {
  Vec3 direction;
  float distance = 0;  // at most FLT_MAX
};
HeadFrameView head_frame_view(const Vec3& source, const Vec3& head, const Quat& head_rotation);

// Whether a roll-off setting is one the engine accepts.
bool valid_rolloff(const Rolloff& rolloff);
// The gain at `distance`; a distance that is not a number counts as beyond the maximum.
float rolloff_gain(const Rolloff& rolloff, float distance);

struct StereoGains {
  float left = 0, right = 0;
};

// Constant-power pan of a source at `local` in the listener's head frame: the pan angle follows
// the lateral part local.x / |local| (front and back alike; a source at the head is centred).
StereoGains constant_power_pan(const Vec3& local, float gain);

// The weights that decode a first-order AmbiX field (W, Y, Z, X) to stereo after `rotation`
// (field frame to head frame): left = w*W + (y*Y + z*Z + x*X), right = w*W - (...). These are
// two virtual cardioids facing left and right.
struct AmbisonicDecode {
  float w = 0, y = 0, z = 0, x = 0;
};
AmbisonicDecode ambisonic_stereo_decode(const Quat& rotation, float gain);

}  // namespace halvo_ref
