#include "room/early_reflections.h"

#include "binaural/cpu_features.h"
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

}  // namespace

EarlyReflections::EarlyReflections(int max_block, bool binaural)
    : channels_(binaural ? 4 : 2),
      lanes_(channels_ * kReflectionClasses),
      block_(max_block),
      sums_(static_cast<size_t>(max_block) * kLanes, 0.0f),
      delayed_(static_cast<size_t>(max_block) * kImageCount, 0.0f),
      kernel_(reflection_kernel()),
      interpolate_(interpolation_kernel()),
      filter_kernel_(kReflectionFiltersAvx2 != nullptr && has_avx2_fma()
                         ? kReflectionFiltersAvx2
                         : reflection_filters_plain) {}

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
      const double w = room.wall_reflection.v[b], ce = room.ceiling_reflection.v[b],
                   fl = room.floor_reflection.v[b];
      double amplitude = 1;
      switch (reflection) {
        case kWall:
          amplitude = w;
          break;
        case kCeiling:
          amplitude = ce;
          break;
        case kFloor:
          amplitude = fl;
          break;
        case kWallWall:
          amplitude = w * w;
          break;
        case kWallCeiling:
          amplitude = w * ce;
          break;
        case kWallFloor:
          amplitude = w * fl;
          break;
        default:
          amplitude = ce * fl;
          break;
      }
      audible = audible || amplitude > 0;
      const double air_db = -10.0 * std::log10(std::exp(1.0)) * room.air.v[b] *
                            std::min(class_path(room, reflection), 1e4);
      const BandValues& correction = c < kWallWall ? correction_db : omni_correction_db;
      db.v[b] = 20.0 * std::log10(std::max(amplitude, 1e-30)) + air_db + correction.v[b];
    }
    audible_[c] = audible;
    const BandFilterDesign design = design_band_filter(db, 2);
    for (int ch = 0; ch < channels_; ++ch) filters_.set(c * channels_ + ch, design);
  }
}

void EarlyReflections::clear() {
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  filters_.clear();
  std::fill(filters_.dc_in, filters_.dc_in + 4, 0.0f);
  std::fill(filters_.dc_out, filters_.dc_out + 4, 0.0f);
  settled_ = true;
}

void EarlyReflections::begin_block(int count) {
  count_ = count;
  fed_ = false;
  for (int lane = 0; lane < lanes_; ++lane) {
    float* sum = sums_.data() + static_cast<size_t>(lane) * block_;
    std::fill(sum, sum + count, 0.0f);
  }
}

namespace {

// history read at a delay that moves linearly from `from` (before sample 0) to `to` (at sample
// `ramp`, and held after), by linear interpolation. While the delay moves by less than a sample
// per sample the read position's whole part steps by one each sample except where the fraction
// wraps; between wraps both neighbours are contiguous in the history, so the samples are read in
// runs by a vector kernel (reflection_kernels.h).
void read_moving(InterpolationKernel interpolate, const float* history, int base, float from,
                 float to, int ramp, int count, float* out) {
  constexpr int kMask = kHistorySamples - 1;
  const double step = (double(to) - from) / ramp;  // delay change per sample
  int k = 0;
  const int moving = std::min(ramp, count);
  while (k < moving) {
    // Position of sample k in the ring (kept positive), its whole part and fraction.
    const double position = base + k + kHistorySamples - (from + step * (k + 1));
    const double floor_position = std::floor(position);
    const int whole = static_cast<int>(floor_position);
    const double fraction = position - floor_position;
    // The run lasts while the fraction stays in [0, 1): it moves by -step per sample.
    int run = moving - k;
    if (step > 0) {
      run = std::min(run, static_cast<int>(fraction / step) + 1);
    } else if (step < 0) {
      run = std::min(run, static_cast<int>((1.0 - fraction) / -step) + 1);
    }
    run = std::max(run, 1);
    const int first = whole & kMask;
    if (first + run + 1 < kHistorySamples) {
      interpolate(history + first, static_cast<float>(fraction), static_cast<float>(-step), run,
                  out + k);
    } else {  // the run crosses the ring's end: up to it, the sample astride it, then on
      const float f0 = static_cast<float>(fraction), df = static_cast<float>(-step);
      const int before = std::min(run, kHistorySamples - 1 - first);
      interpolate(history + first, f0, df, before, out + k);
      if (before < run) {
        const float f = std::min(std::max(f0 + df * static_cast<float>(before), 0.0f), 1.0f);
        const float x0 = history[kHistorySamples - 1], x1 = history[0];
        out[k + before] = x0 + f * (x1 - x0);
        const int after = before + 1;
        interpolate(history, f0 + df * static_cast<float>(after), df, run - after, out + k + after);
      }
    }
    k += run;
  }
  // After the ramp the delay holds at `to`, a whole number of samples.
  for (; k < count; ++k)
    out[k] = history[(base + k + kHistorySamples - static_cast<int>(to)) & kMask];
}

}  // namespace

void EarlyReflections::add_taps(const float* history, int base, const ReflectionTap* from,
                                const ReflectionTap* to, const ImageSource* images, int ramp,
                                int count) {
  constexpr int kMask = kHistorySamples - 1;
  const float inverse_ramp = 1.0f / static_cast<float>(ramp);
  // Each class's taps are gathered, then added into its sums in one pass.
  ReflectionJob jobs[kImageCount];
  int used = 0;
  for (int cls = 0; cls < kReflectionClasses; ++cls) {
    if (!audible_[cls]) continue;
    int taps = 0;
    for (int t = 0; t < kImageCount; ++t) {
      if (images[t].reflection != cls) continue;
      const ReflectionTap& a = from[t];
      const ReflectionTap& b = to[t];
      bool heard = false;
      for (int c = 0; c < channels_; ++c) heard = heard || a.gain[c] != 0 || b.gain[c] != 0;
      if (!heard) continue;
      // The tap's signal: whole samples of the history while the delay holds (read in place
      // unless it wraps around the ring), else read at a delay that moves linearly across the
      // ramp.
      ReflectionJob& job = jobs[taps++];
      float* delayed = delayed_.data() + static_cast<size_t>(used) * block_;
      if (a.delay == b.delay) {
        const int first = (base + kHistorySamples - static_cast<int>(b.delay)) & kMask;
        if (first + count <= kHistorySamples) {
          job.in = history + first;
        } else {
          const int run = kHistorySamples - first;
          std::copy(history + first, history + kHistorySamples, delayed);
          std::copy(history, history + (count - run), delayed + run);
          job.in = delayed;
          ++used;
        }
      } else {
        read_moving(interpolate_, history, base, a.delay, b.delay, ramp, count, delayed);
        job.in = delayed;
        ++used;
      }
      for (int c = 0; c < channels_; ++c) {
        job.start[c] = a.gain[c];
        job.slope[c] = (b.gain[c] - a.gain[c]) * inverse_ramp;
      }
    }
    float* sums[4];
    for (int c = 0; c < channels_; ++c) {
      sums[c] = sums_.data() + static_cast<size_t>(cls * channels_ + c) * block_;
    }
    // Binaural second-order taps feed W alone.
    kernel_(jobs, taps, count, sums, channels_ == 4 && cls >= kWallWall ? 1 : channels_);
    fed_ = fed_ || taps > 0;
  }
}

void EarlyReflections::finish_block(float gain, float* bus, int stride, float* left, float* right) {
  // Nothing fed and nothing ringing in the filters: the block adds nothing.
  if (!fed_ && settled_) return;
  ReflectionOutput out;
  out.sums = sums_.data();
  out.lanes = lanes_;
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
