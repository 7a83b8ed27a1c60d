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
    case kWall: return (x + z) / 2;
    case kCeiling:
    case kFloor: return y;
    case kWallWall: return x + z;
    case kWallCeiling:
    case kWallFloor: return (std::hypot(x, y) + std::hypot(z, y)) / 2;
    default: return 2 * y;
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
      filter_kernel_(kReflectionFiltersAvx2 != nullptr && has_avx2_fma() ? kReflectionFiltersAvx2
                                                                          : reflection_filters_plain) {}

void reflection_filters_plain(ReflectionFilters& filters, const ReflectionOutput& out) {
  run_reflection_filters(filters, out);
}

#ifndef HALVO_REF_AVX2_KERNELS
const ReflectionFilterKernel kReflectionFiltersAvx2 = nullptr;
#endif

void EarlyReflections::configure(const RoomModel& room, const BandValues& correction_db) {
  for (int c = 0; c < kReflectionClasses; ++c) {
    const auto reflection = static_cast<ReflectionClass>(c);
    BandValues db;
    bool audible = false;
    for (int b = 0; b < kBandCount; ++b) {
      const double w = room.wall_reflection.v[b], ce = room.ceiling_reflection.v[b],
                   fl = room.floor_reflection.v[b];
      double amplitude = 1;
      switch (reflection) {
        case kWall: amplitude = w; break;
        case kCeiling: amplitude = ce; break;
        case kFloor: amplitude = fl; break;
        case kWallWall: amplitude = w * w; break;
        case kWallCeiling: amplitude = w * ce; break;
        case kWallFloor: amplitude = w * fl; break;
        default: amplitude = ce * fl; break;
      }
      audible = audible || amplitude > 0;
      const double air_db = -10.0 * std::log10(std::exp(1.0)) * room.air.v[b] *
                            std::min(class_path(room, reflection), 1e4);
      db.v[b] = 20.0 * std::log10(std::max(amplitude, 1e-30)) + air_db + correction_db.v[b];
    }
    audible_[c] = audible;
    const BandFilterDesign design = design_band_filter(db, 2);
    for (int ch = 0; ch < channels_; ++ch) filters_.set(c * channels_ + ch, design);
  }
}

void EarlyReflections::clear() {
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  filters_.clear();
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
        const float delay_step = (b.delay - a.delay) * inverse_ramp;
        for (int k = 0; k < count; ++k) {
          const float delay =
              k < ramp ? a.delay + delay_step * static_cast<float>(k + 1) : b.delay;
          const float position = static_cast<float>(base + k + kHistorySamples) - delay;
          // Four-point (third-order) Lagrange interpolation: linear interpolation's error,
          // modulated as the fraction sweeps, would spread a tone's energy to high
          // frequencies about 50 dB down; this one's is some 40 dB lower.
          const int whole = static_cast<int>(position);
          const float f = position - static_cast<float>(whole);
          const float xm = history[(whole - 1) & kMask], x0 = history[whole & kMask];
          const float x1 = history[(whole + 1) & kMask], x2 = history[(whole + 2) & kMask];
          const float fm1 = f - 1.0f, fm2 = f - 2.0f, fp1 = f + 1.0f;
          delayed[k] = -f * fm1 * fm2 / 6.0f * xm + fp1 * fm1 * fm2 / 2.0f * x0 -
                       fp1 * f * fm2 / 2.0f * x1 + fp1 * f * fm1 / 6.0f * x2;
        }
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
    kernel_(jobs, taps, count, sums, channels_);
    fed_ = fed_ || taps > 0;
  }
}

void EarlyReflections::finish_block(float gain, float* bus, int stride, float* left,
                                    float* right) {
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
  for (const auto& q : filters_.sections) {
    for (int c = 0; c < kLanes; ++c) settled_ = settled_ && q.s1[c] == 0 && q.s2[c] == 0;
  }
}

}  // namespace halvo_ref
