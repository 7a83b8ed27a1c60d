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

// Where the listener's head is and which way it is turned (head frame to world frame).
struct HeadPose {
  Vec3 position;
  Quat rotation;
};

// Where a sound object is for the listener in this update, worked out once per source (in
// double, so that any two finite positions give a finite distance and a valid direction) and
// shared by every stage that hears the source.
struct SourceGeometry {
  float distance = 0;    // from the head, at most FLT_MAX
  Vec3 world_direction;  // unit vector from the head towards the source, world axes
  Vec3 head_direction;   // the same in the head's frame
  // Both directions are zero for a source at the head itself.
};
SourceGeometry source_geometry(const Vec3& source, const HeadPose& head);

// Whether a roll-off setting is one the engine accepts.
bool valid_rolloff(const Rolloff& rolloff);
// The gain at `distance`; a distance that is not a number counts as beyond the maximum.
float rolloff_gain(const Rolloff& rolloff, float distance);

}  // namespace halvo_ref
