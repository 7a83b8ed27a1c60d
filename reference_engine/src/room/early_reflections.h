// The early reflections: every sound object's image sources (image_sources.h) as taps of its
// own history, each delayed by its path's excess over the direct sound (a fractional delay
// that ramps across the block from the last update's), at the source's roll-off law applied to
// its path, and encoded from its direction. Binaurally (world axes) a first-order image is a
// plane wave of order kFirstImageOrder (room_send.h), the 18 second-order images are W alone
// (heard from all around at their level); in stereo each tap is panned by constant power in
// the head frame. The taps of all objects are summed per reflection class (which surfaces the
// path meets), and each class's sum passes one band filter: the product of its surfaces'
// reflection sqrt(1 - a) per band, and the air's absorption over the class's path for a
// source and listener in the middle of the room. Binaurally the filters run on W Y Z X of the
// three first-order classes and on W of the four second-order ones (16 lanes); the first-order
// images' channels above first order, which the decoder needs only from about 1.5 kHz up, carry
// their class's broadband gain (its mean over the 2 and 4 kHz bands) in the taps themselves
// and are summed unfiltered. A 20 Hz high-pass runs on the filtered total (the materials' table
// starts at 125 Hz, and a room has no echo of a constant pressure: a file's offset is not
// reflected). Per object this leaves only the taps' reads and multiply-adds: those of still taps
// are queued and run for several objects at once, a moving tap's are read and added in one
// pass (reflection_kernels.h).
#pragma once

#include <vector>

#include "binaural/cpu_features.h"
#include "room/band_filter.h"
#include "room/reflection_kernels.h"
#include "room/room_output.h"
#include "room/room_send.h"

namespace halvo_ref {

// The class filters (16 lanes, second-order shelves), and what one block's output pass needs;
// the pass (reflection_filter_loop.h) is built plain and for AVX2/FMA.
struct ReflectionFilters : BandFilterLanes<16, kBandCount - 1> {
  static constexpr int kLanes = 16;
  // The 20 Hz high-pass on each output channel (after the classes are summed): its last input
  // and output.
  float dc_in[4] = {}, dc_out[4] = {};
};
struct ReflectionOutput {
  const float* sums = nullptr;  // kLanes x block, planar
  const float* high = nullptr;  // high_channels x block, planar
  int high_channels = 0, channels = 0, block = 0, count = 0;
  float gain = 1;
  RoomOutput output;
};
using ReflectionFilterKernel = void (*)(ReflectionFilters& filters, const ReflectionOutput& out);
void reflection_filters_plain(ReflectionFilters& filters, const ReflectionOutput& out);
extern const ReflectionFilterKernel kReflectionFiltersAvx2;  // null where it is not built

class EarlyReflections {
 public:
  // Allocates everything for blocks of up to `max_block` samples, with the kernels `simd`
  // chooses; throws std::bad_alloc.
  EarlyReflections(int max_block, bool binaural, SimdMode simd);

  // `correction_db` is added to the first-order classes' filters (and to their higher orders'
  // broadband gain), `omni_correction_db` to the second-order ones' (binaural mode:
  // first_order_correction.h).
  void configure(const RoomModel& room, const BandValues& correction_db,
                 const BandValues& omni_correction_db);
  void clear();
  void begin_block(int count);
  // Whether a class reflects anything at all (a transparent surface on its path does not).
  bool audible(ReflectionClass reflection) const { return audible_[reflection]; }
  // The broadband gain of a first-order class's channels above first order.
  float higher_order_gain(ReflectionClass reflection) const { return higher_gain_[reflection]; }
  // Adds the taps, ramping from `from` to `to` across the block, read from `history` whose
  // sample for block sample k is at base + k (history_allocation(): contiguous).
  void add_taps(const float* history, int base, const ReflectionTap* from, const ReflectionTap* to,
                const ImageSource* images);
  // Adds history[base + k] to the late reverb's input, at a gain ramping from `from` to `to`.
  void add_late(const float* history, int base, float from, float to);
  // Filters the class sums and adds them, times `gain`: binaural into the bus's channels (a
  // planar bus), stereo into left and right. The late reverb's input is complete after it.
  void finish_block(float gain, const RoomOutput& output);
  const float* late_input() const { return late_.data(); }

 private:
  static constexpr int kLanes = ReflectionFilters::kLanes;
  // Sums that the kernel adds still taps into, and the taps queued for them.
  struct LaneSet {
    int lanes = 0;
    float* sums[kMaxReflectionLanes] = {};
    ReflectionJob jobs[kMaxReflectionJobs];
    int queued = 0;
  };
  // Sets per class (its filtered lanes), of the higher orders, of the late reverb's input.
  static constexpr int kHigherSet = kReflectionClasses, kLateSet = kReflectionClasses + 1;
  // Queues a still tap's signal `in` for `set`, at `gains` (one per lane).
  void queue(LaneSet& set, const float* in, const float* gains);
  void flush(LaneSet& set);
  // Adds a moving tap into `set`'s sums: its delay and gains (one per lane) move linearly from
  // `from` to `to` across the block.
  void glide(const LaneSet& set, const float* history, int base, float from, float to,
             const float* from_gains, const float* to_gains);

  int channels_;
  int block_, count_ = 0;
  int ring_;                 // history_ring(block_): the objects' history rings
  std::vector<float> sums_;  // kLanes x block, planar
  std::vector<float> high_;  // kHigherOrderChannels x block, planar
  std::vector<float> late_;
  LaneSet sets_[kLateSet + 1];
  ReflectionFilters filters_;
  ReflectionKernel kernel_;
  GlideKernel glide_;
  ReflectionFilterKernel filter_kernel_;
  bool fed_ = false;     // taps were added this block
  bool settled_ = true;  // the filters' states are all zero
  bool audible_[kReflectionClasses] = {};
  float higher_gain_[kReflectionClasses] = {};
};

}  // namespace halvo_ref
