/*
 * Gathers the taps of many sources into one sum per reflection class and lane, filters those sums
 * and adds them to the room's output. A block runs as begin_block(), then any number of add_taps()
 * and add_late() calls, then finish_block(). Still taps are only queued, as pointers into their
 * histories, so a history must stay unchanged until finish_block() has flushed the queues; moving
 * taps are added at once. configure() has to come first, because a class is skipped until it is
 * marked audible there.
 */
#include "room/early_reflections.h"

#include "room/reflection_filter_loop.h"

#include <algorithm>
#include <cmath>

namespace halvo_ref {
namespace {

// The path of each class for a source and listener in the middle of the room (the length the
// air's absorption is taken over).
double class_path(const RoomModel& room, ReflectionClass reflection) {
  // From the middle, a reflection in one face travels that axis's full length. A room 6 m by 4 m
  // on the floor gives kWall (6 + 4) / 2 = 5 m, the mean over the wall pairs.
  const double x = 2 * room.half_size[0], y = 2 * room.half_size[1], z = 2 * room.half_size[2];
  switch (reflection) {
    case kWall:
      return (x + z) / 2;
    case kCeiling:
    case kFloor:
      return y;
    case kWallWall:
      return x + z;
    case kWallCeiling:
    case kWallFloor:
      return (std::hypot(x, y) + std::hypot(z, y)) / 2;
    default:
      return 2 * y;
  }
}

// Reflections multiply as amplitudes, per band: w = 0.9 and ce = 0.5 give 0.45 for kWallCeiling.
// One surface at zero silences the band for every class that meets it.
double class_amplitude(const RoomModel& room, ReflectionClass reflection, int b) {
  const double w = room.wall_reflection.v[b], ce = room.ceiling_reflection.v[b],
               fl = room.floor_reflection.v[b];
  switch (reflection) {
    case kWall:
      return w;
    case kCeiling:
      return ce;
    case kFloor:
      return fl;
    case kWallWall:
      return w * w;
    case kWallCeiling:
      return w * ce;
    case kWallFloor:
      return w * fl;
    default:
      return ce * fl;
  }
}

}  // namespace

// The lane pointers set up here stay valid because no method resizes the vectors. Lanes lie
// max_block samples apart, whatever the length of the current block.
EarlyReflections::EarlyReflections(int max_block, bool binaural, SimdMode simd)
    : channels_(binaural ? 4 : 2),
      block_(max_block),
      ring_(history_ring(max_block)),
      sums_(static_cast<size_t>(max_block) * kLanes, 0.0f),
      high_(binaural ? static_cast<size_t>(max_block) * kHigherOrderChannels : 0, 0.0f),
      late_(static_cast<size_t>(max_block), 0.0f),
      kernel_(reflection_kernel(simd)),
      glide_(glide_kernel(simd)),
      filter_kernel_(simd == SimdMode::kAuto && kReflectionFiltersAvx2 != nullptr && has_avx2_fma()
                         ? kReflectionFiltersAvx2
                         : reflection_filters_plain) {
  const auto lane = [&](std::vector<float>& v, int l) {
    return v.data() + static_cast<size_t>(l) * static_cast<size_t>(max_block);
  };
  for (int c = 0; c < kReflectionClasses; ++c) {
    // Binaural: W Y Z X of the first-order classes in lanes 0 .. 11, W of the others in 12 .. 15;
    // stereo: left and right of each class.
    const int first = binaural ? (c < kWallWall ? 4 * c : 12 + (c - kWallWall)) : 2 * c;
    // Binaurally class 2 fills lanes 8 to 11 and class 6 lane 15; in stereo class 6 takes lanes 12
    // and 13, and the last two lanes stay zero.
    sets_[c].lanes = binaural ? (c < kWallWall ? 4 : 1) : 2;
    for (int l = 0; l < sets_[c].lanes; ++l) sets_[c].sums[l] = lane(sums_, first + l);
  }
  if (binaural) {
    sets_[kHigherSet].lanes = kHigherOrderChannels;
    for (int l = 0; l < kHigherOrderChannels; ++l) sets_[kHigherSet].sums[l] = lane(high_, l);
  }
  sets_[kLateSet].lanes = 1;
  sets_[kLateSet].sums[0] = late_.data();
}

void reflection_filters_plain(ReflectionFilters& filters, const ReflectionOutput& out) {
  run_reflection_filters(filters, out);
}

#ifndef HALVO_REF_AVX2_KERNELS
const ReflectionFilterKernel kReflectionFiltersAvx2 = nullptr;
#endif

// Only coefficients and gains change here; the filters' states are kept, so what is ringing
// continues through the new design.
void EarlyReflections::configure(const RoomModel& room, const BandValues& correction_db,
                                 const BandValues& omni_correction_db) {
  for (int c = 0; c < kReflectionClasses; ++c) {
    const auto reflection = static_cast<ReflectionClass>(c);
    BandValues db;
    bool audible = false;
    for (int b = 0; b < kBandCount; ++b) {
      const double amplitude = class_amplitude(room, reflection, b);
      audible = audible || amplitude > 0;
      // Turns a power decay exp(-air * path) into dB: 0.01 per metre over 10 m gives about -0.43
      // dB. The cap on the path also keeps an infinite one times zero absorption from becoming
      // NaN.
      const double air_db = -10.0 * std::log10(std::exp(1.0)) * room.air.v[b] *
                            std::min(class_path(room, reflection), 1e4);
      const BandValues& correction = c < kWallWall ? correction_db : omni_correction_db;
      // The floor of 1e-30 (-600 dB) keeps the logarithm finite for a silent band in a class that
      // is audible elsewhere.
      db.v[b] = 20.0 * std::log10(std::max(amplitude, 1e-30)) + air_db + correction.v[b];
    }
    audible_[c] = audible;
    // The higher orders' broadband gain: the mean power of the 2 and 4 kHz bands.
    higher_gain_[c] =
        audible ? static_cast<float>(
                      std::sqrt((std::pow(10.0, db.v[4] / 10) + std::pow(10.0, db.v[5] / 10)) / 2))
                : 0.0f;
    // Order 2 fills just the six sections these filters hold; set() would drop the second half of
    // an order 4 design.
    const BandFilterDesign design = design_band_filter(db, 2);
    // Must give the same lane layout as the constructor, or a class would pass through another's
    // filter.
    const int first = channels_ == 4 ? (c < kWallWall ? 4 * c : 12 + (c - kWallWall)) : 2 * c;
    for (int l = 0; l < sets_[c].lanes; ++l) filters_.set(first + l, design);
  }
}

// Queued taps are dropped without being added. With every state at zero, settled_ can be set
// directly.
void EarlyReflections::clear() {
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  std::fill(high_.begin(), high_.end(), 0.0f);
  std::fill(late_.begin(), late_.end(), 0.0f);
  for (LaneSet& set : sets_) set.queued = 0;
  filters_.clear();
  std::fill(filters_.dc_in, filters_.dc_in + 4, 0.0f);
  std::fill(filters_.dc_out, filters_.dc_out + 4, 0.0f);
  settled_ = true;
}

void EarlyReflections::begin_block(int count) {
  count_ = count;
  fed_ = false;
  const auto zero = [&](std::vector<float>& v, int lanes) {
    for (int l = 0; l < lanes; ++l) {
      float* x = v.data() + static_cast<size_t>(l) * static_cast<size_t>(block_);
      std::fill(x, x + count, 0.0f);
    }
  };
  zero(sums_, kLanes);
  zero(late_, 1);
  // In stereo high_ is empty, so zeroing it would write out of bounds.
  if (channels_ == 4) zero(high_, kHigherOrderChannels);
}

// A full queue is flushed first, so the number of taps per block has no limit. The gains are
// copied, the signal is not.
void EarlyReflections::queue(LaneSet& set, const float* in, const float* gains) {
  if (set.queued == kMaxReflectionJobs) flush(set);
  ReflectionJob& job = set.jobs[set.queued++];
  job.in = in;
  std::copy(gains, gains + set.lanes, job.gain);
}

void EarlyReflections::flush(LaneSet& set) {
  if (set.queued == 0) return;
  kernel_(set.jobs, set.queued, count_, set.sums, set.lanes);
  set.queued = 0;
}

// The delay moves linearly from `from` (before sample 0) to `to` (at the block's last sample),
// and the gains from `from_gains` to `to_gains`: gain at block sample k is
// from + (to - from) (k + 1) / count.
void EarlyReflections::glide(const LaneSet& set, const float* history, int base, float from,
                             float to, const float* from_gains, const float* to_gains) {
  // With from = 10, to = 14 and a count of 4, step is 1 and the read position advances by 1 - step
  // = 0: the delay grows as fast as time passes. The count must not be zero.
  const double step = (double(to) - from) / count_;   // delay change per sample
  const double start = base + ring_ - (from + step);  // position of sample 0
  const float inverse = 1.0f / static_cast<float>(count_);
  float slope[kMaxReflectionLanes], gain[kMaxReflectionLanes];
  for (int l = 0; l < set.lanes; ++l) {
    slope[l] = (to_gains[l] - from_gains[l]) * inverse;
    gain[l] = from_gains[l] + slope[l];
  }
  for (int l = 0; l < set.lanes; l += kMaxGlideLanes) {
    const int lanes = std::min(kMaxGlideLanes, set.lanes - l);
    glide_(history, ring_, start, 1.0 - step, count_, gain + l, slope + l, set.sums + l, lanes);
  }
}

void EarlyReflections::add_taps(const float* history, int base, const ReflectionTap* from,
                                const ReflectionTap* to, const ImageSource* images) {
  // Masking wraps the position correctly only for a ring length that is a power of two.
  const int mask = ring_ - 1;
  for (int t = 0; t < kImageCount; ++t) {
    const int cls = images[t].reflection;
    if (!audible_[cls]) continue;
    const ReflectionTap& a = from[t];
    const ReflectionTap& b = to[t];
    const bool higher = channels_ == 4 && cls < kWallWall && kHigherOrderChannels > 0;
    const int gains = sets_[cls].lanes + (higher ? kHigherOrderChannels : 0);
    bool heard = false, same = a.delay == b.delay;
    for (int c = 0; c < gains; ++c) {
      // A tap is skipped only if it is silent at both ends of the block; one that fades in or out
      // still has to glide.
      heard = heard || a.gain[c] != 0 || b.gain[c] != 0;
      same = same && a.gain[c] == b.gain[c];
    }
    if (!heard) continue;
    fed_ = true;
    if (same) {  // whole samples of the history, in place
      // Adding ring_ keeps the index positive before wrapping: base 100 and delay 300 in a ring of
      // 1024 read from 824. The cast drops any fraction, so a still delay has to be whole.
      const float* in = history + ((base + ring_ - static_cast<int>(b.delay)) & mask);
      queue(sets_[cls], in, b.gain);
      // The gains above first order follow the four of W Y Z X, hence the offset of 4.
      if (higher) queue(sets_[kHigherSet], in, b.gain + 4);
    } else {
      glide(sets_[cls], history, base, a.delay, b.delay, a.gain, b.gain);
      if (higher) {
        glide(sets_[kHigherSet], history, base, a.delay, b.delay, a.gain + 4, b.gain + 4);
      }
    }
  }
}

// Leaves fed_ alone, since this input bypasses the class filters and gives them nothing to do.
void EarlyReflections::add_late(const float* history, int base, float from, float to) {
  if (from == to) {
    queue(sets_[kLateSet], history + base, &to);
  } else {
    glide(sets_[kLateSet], history, base, 0, 0, &from, &to);
  }
}

void EarlyReflections::finish_block(float gain, const RoomOutput& output) {
  // Has to precede the early return: the late reverb's input sits in these queues too, even when
  // no reflection was fed.
  for (LaneSet& set : sets_) flush(set);
  // Nothing fed and nothing ringing in the filters: the block adds nothing.
  if (!fed_ && settled_) return;
  ReflectionOutput out;
  out.sums = sums_.data();
  out.high = high_.data();
  out.high_channels = channels_ == 4 ? kHigherOrderChannels : 0;
  out.channels = channels_;
  out.block = block_;
  out.count = count_;
  out.gain = gain;
  out.output = output;
  filter_kernel_(filters_, out);
  // Any state that is not exactly zero keeps the filters running in later blocks without taps, so
  // their tails are not cut off.
  settled_ = true;
  for (int ch = 0; ch < 4; ++ch) {
    settled_ = settled_ && filters_.dc_in[ch] == 0 && filters_.dc_out[ch] == 0;
  }
  for (const auto& q : filters_.sections) {
    for (int c = 0; c < kLanes; ++c) settled_ = settled_ && q.s1[c] == 0 && q.s2[c] == 0;
  }
}

}  // namespace halvo_ref
