// The early reflections: every sound object's image sources (image_sources.h) as taps of its
// own history, each delayed by its path's excess over the direct sound (a fractional delay
// that ramps across the block from the last update's), at the source's roll-off law applied to
// its path, and encoded from its direction into a first-order bus (binaural: W Y Z X on world
// axes; the 18 second-order images in W alone, a quarter of the cost, heard from all around
// at their level) or panned by constant power in the head frame (stereo). The taps of all objects
// are summed per reflection class (which surfaces the path meets), and each class's sum passes one
// band filter: the product of its surfaces' reflection sqrt(1 - a) per band, and the air's
// absorption over the class's path for a source and listener in the middle of the room; then a
// 20 Hz high-pass on the classes' total (the materials' table starts at 125 Hz, and a room has no
// echo of a constant pressure: a file's offset is not reflected; linear and the same for every tap,
// it is applied once to the total, not to every object's history). Sharing the filters this way
// costs per object only the taps' reads and multiply-adds.
#pragma once

#include <vector>

#include "room/band_filter.h"
#include "room/reflection_kernels.h"
#include "room/room_send.h"

namespace halvo_ref {

// The class filters (every class's channels, second-order shelves), and what one block's
// filter pass needs; the pass (reflection_filter_loop.h) is built plain and for AVX2/FMA.
struct ReflectionFilters : BandFilterLanes<4 * kReflectionClasses, kBandCount - 1> {
  static constexpr int kLanes = 4 * kReflectionClasses;
  // The 20 Hz high-pass on each output channel (after the classes are summed): its last input
  // and output.
  float dc_in[4] = {}, dc_out[4] = {};
};
struct ReflectionOutput {
  const float* sums = nullptr;  // lanes x block, planar
  int lanes = 0, channels = 0, block = 0, count = 0;
  float gain = 1;
  float* bus = nullptr;  // null: left and right instead
  int stride = 0;
  float* left = nullptr;
  float* right = nullptr;
};
using ReflectionFilterKernel = void (*)(ReflectionFilters& filters, const ReflectionOutput& out);
void reflection_filters_plain(ReflectionFilters& filters, const ReflectionOutput& out);
extern const ReflectionFilterKernel kReflectionFiltersAvx2;  // null where it is not built

class EarlyReflections {
 public:
  // Allocates the class sums for blocks of up to `max_block` samples; throws std::bad_alloc.
  EarlyReflections(int max_block, bool binaural);

  int channels() const { return channels_; }
  // `correction_db` is added to the first-order classes' filters, `omni_correction_db` to the
  // second-order ones' (binaural mode: first_order_correction.h).
  void configure(const RoomModel& room, const BandValues& correction_db,
                 const BandValues& omni_correction_db);
  void clear();
  void begin_block(int count);
  // Whether a class reflects anything at all (a transparent surface on its path does not).
  bool audible(ReflectionClass reflection) const { return audible_[reflection]; }
  // Adds the taps, ramping from `from` to `to` over `ramp` samples, read from `history` whose
  // sample for block sample k is at (base + k) mod kHistorySamples.
  void add_taps(const float* history, int base, const ReflectionTap* from, const ReflectionTap* to,
                const ImageSource* images, int ramp, int count);
  // Filters the class sums and adds them, times `gain`: binaural into the first four channels
  // of a planar bus, stereo into left and right.
  void finish_block(float gain, float* bus, int stride, float* left, float* right);

 private:
  static constexpr int kLanes = ReflectionFilters::kLanes;
  int channels_, lanes_;
  int block_, count_ = 0;
  std::vector<float> sums_;     // lanes x block, planar: each class's channels in turn
  std::vector<float> delayed_;  // the taps' delayed histories where not read in place
  ReflectionFilters filters_;
  ReflectionKernel kernel_;
  InterpolationKernel interpolate_;
  ReflectionFilterKernel filter_kernel_;
  bool fed_ = false;     // taps were added this block
  bool settled_ = true;  // the filters' states are all zero
  bool audible_[kReflectionClasses] = {};
};

}  // namespace halvo_ref
