#include "room/early_reflections.h"

#include "room/reflection_filter_loop.h"

#include <algorithm>
#include <cmath>

namespace halvo_ref {
namespace {

// The path of each class for a source and listener in the middle of the room (the length the
// air's absorption is taken over).
double class_path(const RoomModel& room, ReflectionClass reflection) {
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

// history read at a delay that moves linearly from `from` (before sample 0) to `to` (at sample
// `count`), by linear interpolation. While the delay moves by less than a sample per sample
// the read position's whole part steps by one each sample except where the fraction wraps;
// between wraps both neighbours are contiguous in the history, so the samples are read in runs
// by a vector kernel (reflection_kernels.h).
void read_moving(InterpolationKernel interpolate, const float* history, int base, float from,
                 float to, int count, float* out) {
  const double step = (double(to) - from) / count;  // delay change per sample
  int k = 0;
  while (k < count) {
    // Position of sample k in the ring (kept positive), its whole part and fraction.
    const double position = base + k + kHistorySamples - (from + step * (k + 1));
    const double floor_position = std::floor(position);
    const double fraction = position - floor_position;
    // The run lasts while the fraction stays in [0, 1): it moves by -step per sample.
    int run = count - k;
    if (step > 0) {
      run = std::min(run, static_cast<int>(fraction / step) + 1);
    } else if (step < 0) {
      run = std::min(run, static_cast<int>((1.0 - fraction) / -step) + 1);
    }
    run = std::max(run, 1);
    const int first = static_cast<int>(floor_position) & (kHistorySamples - 1);
    interpolate(history + first, static_cast<float>(fraction), static_cast<float>(-step), run,
                out + k);
    k += run;
  }
}

}  // namespace

EarlyReflections::EarlyReflections(int max_block, bool binaural, SimdMode simd)
    : channels_(binaural ? 4 : 2),
      block_(max_block),
      sums_(static_cast<size_t>(max_block) * kLanes, 0.0f),
      ramps_(sums_.size(), 0.0f),
      high_(binaural ? static_cast<size_t>(max_block) * kHigherOrderChannels : 0, 0.0f),
      high_ramps_(high_.size(), 0.0f),
      late_(static_cast<size_t>(max_block), 0.0f),
      late_ramp_(late_.size(), 0.0f),
      ramp_(late_.size(), 0.0f),
      delayed_(static_cast<size_t>(max_block + 8) * kPool, 0.0f),
      kernel_(reflection_kernel(simd)),
      interpolate_(interpolation_kernel(simd)),
      filter_kernel_(simd == SimdMode::kAuto && kReflectionFiltersAvx2 != nullptr && has_avx2_fma()
                         ? kReflectionFiltersAvx2
                         : reflection_filters_plain) {
  for (int k = 0; k < max_block; ++k) {
    ramp_[static_cast<size_t>(k)] = static_cast<float>(k + 1) / static_cast<float>(max_block);
  }
  const auto lane = [&](std::vector<float>& v, int l) {
    return v.data() + static_cast<size_t>(l) * static_cast<size_t>(max_block);
  };
  for (int c = 0; c < kReflectionClasses; ++c) {
    // Binaural: W Y Z X of the first-order classes in lanes 0 .. 11, W of the others in 12 .. 15;
    // stereo: left and right of each class.
    const int first = binaural ? (c < kWallWall ? 4 * c : 12 + (c - kWallWall)) : 2 * c;
    const int lanes = binaural ? (c < kWallWall ? 4 : 1) : 2;
    still_[c].lanes = lanes;
    moving_[c].lanes = 2 * lanes;
    for (int l = 0; l < lanes; ++l) {
      still_[c].sums[l] = moving_[c].sums[l] = lane(sums_, first + l);
      moving_[c].sums[lanes + l] = lane(ramps_, first + l);
    }
  }
  if (binaural) {
    still_[kHigherSet].lanes = kHigherOrderChannels;
    for (int l = 0; l < kHigherOrderChannels; ++l) still_[kHigherSet].sums[l] = lane(high_, l);
    for (int p = 0; p < kHigherParts; ++p) {
      const int first = 6 * p, lanes = std::min(6, kHigherOrderChannels - first);
      moving_higher_[p].lanes = 2 * lanes;
      for (int l = 0; l < lanes; ++l) {
        moving_higher_[p].sums[l] = lane(high_, first + l);
        moving_higher_[p].sums[lanes + l] = lane(high_ramps_, first + l);
      }
    }
  }
  still_[kLateSet].lanes = 1;
  still_[kLateSet].sums[0] = late_.data();
  moving_late_.lanes = 2;
  moving_late_.sums[0] = late_.data();
  moving_late_.sums[1] = late_ramp_.data();
}

void reflection_filters_plain(ReflectionFilters& filters, const ReflectionOutput& out) {
  run_reflection_filters(filters, out);
}

#ifndef HALVO_REF_AVX2_KERNELS
const ReflectionFilterKernel kReflectionFiltersAvx2 = nullptr;
#endif

void EarlyReflections::configure(const RoomModel& room, const BandValues& correction_db,
                                 const BandValues& omni_correction_db) {
  for (int c = 0; c < kReflectionClasses; ++c) {
    const auto reflection = static_cast<ReflectionClass>(c);
    BandValues db;
    bool audible = false;
    for (int b = 0; b < kBandCount; ++b) {
      const double amplitude = class_amplitude(room, reflection, b);
      audible = audible || amplitude > 0;
      const double air_db = -10.0 * std::log10(std::exp(1.0)) * room.air.v[b] *
                            std::min(class_path(room, reflection), 1e4);
      const BandValues& correction = c < kWallWall ? correction_db : omni_correction_db;
      db.v[b] = 20.0 * std::log10(std::max(amplitude, 1e-30)) + air_db + correction.v[b];
    }
    audible_[c] = audible;
    // The higher orders' broadband gain: the mean power of the 2 and 4 kHz bands.
    higher_gain_[c] = audible ? static_cast<float>(std::sqrt(
                                    (std::pow(10.0, db.v[4] / 10) + std::pow(10.0, db.v[5] / 10)) /
                                    2))
                              : 0.0f;
    const BandFilterDesign design = design_band_filter(db, 2);
    const int first = channels_ == 4 ? (c < kWallWall ? 4 * c : 12 + (c - kWallWall)) : 2 * c;
    for (int l = 0; l < still_[c].lanes; ++l) filters_.set(first + l, design);
  }
}

void EarlyReflections::clear() {
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  std::fill(ramps_.begin(), ramps_.end(), 0.0f);
  std::fill(high_.begin(), high_.end(), 0.0f);
  std::fill(high_ramps_.begin(), high_ramps_.end(), 0.0f);
  std::fill(late_.begin(), late_.end(), 0.0f);
  std::fill(late_ramp_.begin(), late_ramp_.end(), 0.0f);
  for (LaneSet& set : still_) set.queued = 0;
  for (LaneSet& set : moving_) set.queued = 0;
  for (LaneSet& set : moving_higher_) set.queued = 0;
  moving_late_.queued = 0;
  pooled_ = 0;
  filters_.clear();
  std::fill(filters_.dc_in, filters_.dc_in + 4, 0.0f);
  std::fill(filters_.dc_out, filters_.dc_out + 4, 0.0f);
  settled_ = true;
  ramped_ = false;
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
  if (channels_ == 4) zero(high_, kHigherOrderChannels);
  if (ramped_) {
    zero(ramps_, kLanes);
    zero(late_ramp_, 1);
    if (channels_ == 4) zero(high_ramps_, kHigherOrderChannels);
    ramped_ = false;
  }
}

float* EarlyReflections::scratch() {
  if (pooled_ == kPool) {  // every signal in the pool awaits its kernel: run them
    for (LaneSet& set : moving_) flush(set);
    for (LaneSet& set : moving_higher_) flush(set);
    pooled_ = 0;
  }
  return delayed_.data() + static_cast<size_t>(pooled_++) * static_cast<size_t>(block_ + 8);
}

void EarlyReflections::queue(LaneSet& set, const float* in, const float* from, const float* to,
                             bool moving) {
  if (set.queued == kMaxReflectionJobs) flush(set);
  ReflectionJob& job = set.jobs[set.queued++];
  job.in = in;
  if (moving) {
    const int half = set.lanes / 2;
    for (int l = 0; l < half; ++l) {
      job.gain[l] = from[l];
      job.gain[half + l] = to[l] - from[l];
    }
    ramped_ = true;
  } else {
    std::copy(from, from + set.lanes, job.gain);
  }
}

void EarlyReflections::flush(LaneSet& set) {
  if (set.queued == 0) return;
  kernel_(set.jobs, set.queued, count_, set.sums, set.lanes);
  set.queued = 0;
}

void EarlyReflections::flush_all() {
  for (LaneSet& set : still_) flush(set);
  for (LaneSet& set : moving_) flush(set);
  for (LaneSet& set : moving_higher_) flush(set);
  flush(moving_late_);
  pooled_ = 0;
}

void EarlyReflections::add_taps(const float* history, int base, const ReflectionTap* from,
                                const ReflectionTap* to, const ImageSource* images) {
  constexpr int kMask = kHistorySamples - 1;
  for (int t = 0; t < kImageCount; ++t) {
    const int cls = images[t].reflection;
    if (!audible_[cls]) continue;
    const ReflectionTap& a = from[t];
    const ReflectionTap& b = to[t];
    const bool first_order = cls < kWallWall;
    const int gains = channels_ == 4 && first_order ? kTapGains : still_[cls].lanes;
    bool heard = false, same = true;
    for (int c = 0; c < gains; ++c) {
      heard = heard || a.gain[c] != 0 || b.gain[c] != 0;
      same = same && a.gain[c] == b.gain[c];
    }
    if (!heard) continue;
    fed_ = true;
    // The tap's signal: whole samples of the history in place while the delay holds, else read
    // at a delay that moves linearly across the block.
    const float* in = nullptr;
    if (a.delay == b.delay) {
      in = history + ((base + kHistorySamples - static_cast<int>(b.delay)) & kMask);
    } else {
      float* delayed = scratch();
      read_moving(interpolate_, history, base, a.delay, b.delay, count_, delayed);
      in = delayed;
      same = false;
    }
    if (same) {
      queue(still_[cls], in, b.gain, nullptr, false);
      if (gains > still_[cls].lanes) queue(still_[kHigherSet], in, b.gain + 4, nullptr, false);
    } else {
      queue(moving_[cls], in, a.gain, b.gain, true);
      if (gains > still_[cls].lanes) {
        for (int p = 0; p < kHigherParts; ++p) {
          queue(moving_higher_[p], in, a.gain + 4 + 6 * p, b.gain + 4 + 6 * p, true);
        }
      }
    }
  }
}

void EarlyReflections::add_late(const float* history, int base, float from, float to) {
  const float* in = history + base;
  if (from == to) {
    queue(still_[kLateSet], in, &to, nullptr, false);
  } else {
    queue(moving_late_, in, &from, &to, true);
  }
}

void EarlyReflections::finish_block(float gain, float* bus, int stride, float* left, float* right) {
  flush_all();
  if (ramped_) {  // the late input's ramp, for the late reverb
    for (int k = 0; k < count_; ++k) late_[static_cast<size_t>(k)] += ramp_[k] * late_ramp_[k];
  }
  // Nothing fed and nothing ringing in the filters: the block adds nothing.
  if (!fed_ && settled_) return;
  ReflectionOutput out;
  out.sums = sums_.data();
  out.ramps = ramped_ ? ramps_.data() : nullptr;
  out.ramp = ramp_.data();
  out.high = high_.data();
  out.high_ramps = ramped_ ? high_ramps_.data() : nullptr;
  out.high_channels = channels_ == 4 ? kHigherOrderChannels : 0;
  out.channels = channels_;
  out.block = block_;
  out.count = count_;
  out.gain = gain;
  out.bus = bus;
  out.stride = stride;
  out.left = left;
  out.right = right;
  filter_kernel_(filters_, out);
  settled_ = true;
  for (int ch = 0; ch < 4; ++ch) {
    settled_ = settled_ && filters_.dc_in[ch] == 0 && filters_.dc_out[ch] == 0;
  }
  for (const auto& q : filters_.sections) {
    for (int c = 0; c < kLanes; ++c) settled_ = settled_ && q.s1[c] == 0 && q.s2[c] == 0;
  }
}

}  // namespace halvo_ref
