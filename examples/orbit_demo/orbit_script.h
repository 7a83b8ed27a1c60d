// The demo's timeline: where the orbiting object and the listener's head are at each update,
// and when the scripted events happen. Pure arithmetic, so the analysis can reuse it.
#pragma once

#include "vexa_audio.h"

namespace orbit_demo {

// One update renders this many frames at this rate (60 updates a second).
constexpr int kSampleRate = 48000;
constexpr int kFramesPerUpdate = 800;
constexpr int kUpdatesPerSecond = kSampleRate / kFramesPerUpdate;

struct OrbitScript {
  int orbit_updates = 8 * kUpdatesPerSecond;   // one full turn of the object
  int paused_updates = kUpdatesPerSecond / 2;  // the engine is paused this long at mid-orbit
  float radius = 2.0f;                         // metres from the listener
  float head_turn_degrees = 15.0f;             // the head's largest glance away from the object

  // The object's bearing, clockwise seen from above, 0 straight ahead, 90 on the right.
  float bearing_degrees(int orbit_update) const;
  // Listener convention: looking along -Z, +X to the right, +Y up.
  vexa_audio_vec3f object_position(int orbit_update) const;
  // The head glances away from the object and back, left in the first half of the orbit and
  // right in the second: a rotation about +Y.
  vexa_audio_quatf head_rotation(int orbit_update) const;

  // The orbit update at which the engine is paused (and the room switched on).
  int midpoint() const { return orbit_updates / 2; }
  // Quarter q (0..3) covers orbit updates [quarter_begin(q), quarter_begin(q + 1)).
  int quarter_begin(int quarter) const { return orbit_updates * quarter / 4; }
};

// Which ear the object is on through quarter q: the first two quarters sweep the right side
// (ahead to behind), the last two the left side.
enum class Side { kLeft, kRight };
Side quarter_side(int quarter);
const char* quarter_name(int quarter);

}  // namespace orbit_demo
