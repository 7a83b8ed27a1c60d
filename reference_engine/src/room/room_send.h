// What a sound object keeps for the room: the recent history of its own signal (volume and
// transport fades applied, before roll-off and direction), from which its reflections are
// read, and the reflections' delays and gains as the last update left them, from which the
// next one ramps.
#pragma once

#include <vector>

#include "room/image_sources.h"

namespace halvo_ref {

// 2^14 samples (0.34 s): reflections arriving later than this after the direct sound are left
// to the late reverb.
constexpr int kHistorySamples = 1 << 14;

struct ReflectionTap {
  float delay = 0;     // samples after the direct sound
  float gain[4] = {};  // binaural: W Y Z X; stereo: left, right
};

struct RoomSend {
  std::vector<float> history;  // kHistorySamples, allocated when the object is created
  ReflectionTap taps[kImageCount];
  float late_gain = 0;
  bool has_taps = false;
  bool fed = false;  // fed during the current block
  // Samples since the object last fed the room; while below kHistorySamples its reflections
  // still ring.
  int quiet_samples = kHistorySamples;
};

}  // namespace halvo_ref
