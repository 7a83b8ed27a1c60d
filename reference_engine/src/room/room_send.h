// What a sound object keeps for the room: the recent history of its own signal (volume and
// transport fades applied, before roll-off and direction), from which its reflections are
// read, and the reflections' delays and gains as the last update left them, from which the
// next one ramps.
#pragma once

#include <vector>

#include "room/image_sources.h"
#include "scene/spatial.h"

namespace halvo_ref {

// Reflections arriving later than this after the direct sound (0.26 s) are left to the late
// reverb.
constexpr int kMaxTapDelaySamples = 12288;

// The history's ring, a power of two: the longest tap reads a whole block that far back, so the
// ring holds a block and kMaxTapDelaySamples behind it (2^14 samples for blocks of up to 4096,
// more for the long blocks of a few updates a second).
constexpr int history_ring(int block) {
  int ring = 1 << 14;
  while (ring < block + kMaxTapDelaySamples) ring *= 2;
  return ring;
}

// The order at which the first-order images are encoded binaurally, and the channels beyond
// first order that carries. Measured at a side wall 0.8 m away: at orders 1, 2 and 3 the
// reflection is 0.4, 0.2 and 0.1 dB from a source at its image over the whole band, but per
// octave band order 1's interaural level difference is up to 4.6 dB off, order 3's 0.8 dB;
// order 1 is built, as orders 2 and 3 cost 5 and 12 more multiply-adds per tap and sample.
constexpr int kFirstImageOrder = 1;
constexpr int kHigherOrderChannels = (kFirstImageOrder + 1) * (kFirstImageOrder + 1) - 4;
constexpr int kTapGains = 4 + kHigherOrderChannels;

// The history's allocation for blocks of `block` samples: the ring and, after it, a copy of
// its first block + 80 samples, so that any block's read is contiguous in memory and the
// moving taps' kernel may read a pass ahead (reflection_kernels.h).
constexpr int history_allocation(int block) { return history_ring(block) + block + 80; }

struct ReflectionTap {
  float delay = 0;  // samples after the direct sound
  // Binaural: W Y Z X (band-filtered with the tap's class), then, for a first-order image, its
  // channels 4 .. kTapGains - 1 at its class's broadband gain; stereo: left, right.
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
  // Samples since the object last fed the room; while below the history's ring its reflections
  // still ring (a new object's are silent).
  int quiet_samples = 1 << 30;
};

// Allocates the object's history for blocks of `block` samples; throws std::bad_alloc.
inline void allocate_history(RoomSend& send, int block) {
  send.history.assign(static_cast<size_t>(history_allocation(block)), 0.0f);
}

}  // namespace halvo_ref
