// What a sound object keeps for the room: the recent history of its own signal (volume and
// transport fades applied, before roll-off and direction), from which its reflections are
// read, and the reflections' delays and gains as the last update left them, from which the
// next one ramps.
#pragma once

#include <vector>

#include "room/image_sources.h"
#include "scene/spatial.h"

namespace halvo_ref {

// 2^14 samples (0.34 s): reflections arriving later than this after the direct sound are left
// to the late reverb.
constexpr int kHistorySamples = 1 << 14;

// The order at which the first-order images are encoded binaurally (measured: the side wall's
// level through the third-order decoder is within 0.5 dB of a source at its image at order 3,
// 1.6 dB below at order 2), and the channels beyond first order that carries.
constexpr int kFirstImageOrder = 1;
constexpr int kHigherOrderChannels = (kFirstImageOrder + 1) * (kFirstImageOrder + 1) - 4;
constexpr int kTapGains = 4 + kHigherOrderChannels;

// The history's allocation for blocks of `block` samples: the ring and, after it, a copy of
// its first block + 1 samples, so that any block's read (and the sample after it, for the
// interpolation) is contiguous in memory.
constexpr int history_allocation(int block) { return kHistorySamples + block + 8; }

struct ReflectionTap {
  float delay = 0;  // samples after the direct sound
  // Binaural: W Y Z X (band-filtered with the tap's class), then, for a first-order image, its
  // channels 4 .. 15 at its class's broadband gain; stereo: left, right.
  float gain[kTapGains] = {};
};

struct RoomSend {
  std::vector<float> history;  // history_allocation(block), allocated when the object is created
  ReflectionTap taps[kImageCount];
  float late_gain = 0;
  bool has_taps = false;
  bool fed = false;  // fed during the current block
  int written = 0;   // samples of the current block the feed has written
  // Where the taps were computed for (they are kept while none of it changes).
  Vec3 position, listener;
  Quat head;
  unsigned room_generation = 0;
  // Samples since the object last fed the room; while below kHistorySamples its reflections
  // still ring.
  int quiet_samples = kHistorySamples;
};

}  // namespace halvo_ref
