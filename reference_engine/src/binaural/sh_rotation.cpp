#include "sh_rotation.h"

#include <cmath>
#include <cstring>

#include "least_squares.h"
#include "render/gain_ramp.h"

namespace halvo_ref {
namespace {

constexpr int kFitDirections = 64;

int block_size(int order) { return 2 * order + 1; }

}  // namespace

ShRotator::ShRotator() : directions_(kFitDirections) {
  // Points on a Fibonacci spiral: spread evenly, none on a symmetry plane of the harmonics.
  points_.resize(static_cast<size_t>(3 * directions_));
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < directions_; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / directions_;
    const double r = std::sqrt(1.0 - z * z);
    points_[3 * i] = r * std::cos(golden * i);
    points_[3 * i + 1] = r * std::sin(golden * i);
    points_[3 * i + 2] = z;
  }
  for (int order = 0; order <= kAmbisonicOrder; ++order) {
    const int n = block_size(order), first = order * order;
    std::vector<double> a(static_cast<size_t>(directions_ * n));
    for (int i = 0; i < directions_; ++i) {
      double sh[kAmbisonicChannels];
      spherical_harmonics(points_[3 * i], points_[3 * i + 1], points_[3 * i + 2], sh);
      for (int k = 0; k < n; ++k) a[static_cast<size_t>(i * n + k)] = sh[first + k];
    }
    least_squares_projector(a, directions_, n, {}, 0.0, &projector_[order]);
  }
}

const ShRotator& ShRotator::shared() {
  static const ShRotator rotator;
  return rotator;
}

void ShRotator::compute(const double rotation[3][3], ShRotationMatrix* out) const {
  // rotated[i] holds the harmonics of the rotated direction i.
  double rotated[kFitDirections][kAmbisonicChannels];
  for (int i = 0; i < directions_; ++i) {
    const double* p = &points_[static_cast<size_t>(3 * i)];
    double r[3];
    for (int row = 0; row < 3; ++row) {
      r[row] = rotation[row][0] * p[0] + rotation[row][1] * p[1] + rotation[row][2] * p[2];
    }
    spherical_harmonics(r[0], r[1], r[2], rotated[i]);
  }
  // Block = B^T P^T, with B the rotated harmonics and P the projector (n x directions).
  for (int order = 0; order <= kAmbisonicOrder; ++order) {
    const int n = block_size(order), first = order * order;
    const std::vector<double>& p = projector_[order];
    for (int row = 0; row < n; ++row) {
      for (int col = 0; col < n; ++col) {
        double sum = 0;
        for (int i = 0; i < directions_; ++i) {
          sum += rotated[i][first + row] * p[static_cast<size_t>(col * directions_ + i)];
        }
        out->block[order][row * n + col] = static_cast<float>(sum);
      }
    }
  }
}

ShRotationMatrix identity_rotation() {
  ShRotationMatrix m;
  for (int order = 0; order <= kAmbisonicOrder; ++order) {
    for (int k = 0; k < block_size(order); ++k) m.block[order][k * block_size(order) + k] = 1.0f;
  }
  return m;
}

namespace {

// One order's block: each output row in one pass over the samples, its N inputs at once.
template <int N>
void rotate_block(const float* from, const float* to, const float* in, float* out, int stride,
                  int count, bool still) {
  // Each element ramps as a gain does (render/gain_ramp.h), from its value just before the
  // span, at(0), to `to` at the span's last sample, at(count); the step is taken as the
  // difference times 1 / count, one division per block.
  const float inverse = 1.0f / static_cast<float>(count);
  for (int row = 0; row < N; ++row) {
    const float* x[N];
    Ramp m[N];
    for (int col = 0; col < N; ++col) {
      x[col] = in + static_cast<size_t>(col) * stride;
      m[col].start = from[row * N + col];
      m[col].step = (to[row * N + col] - m[col].start) * inverse;
    }
    float* __restrict y = out + static_cast<size_t>(row) * stride;
    if (still) {
      for (int k = 0; k < count; ++k) {
        float sum = 0;
        for (int col = 0; col < N; ++col) sum += m[col].start * x[col][k];
        y[k] = sum;
      }
    } else {
      for (int k = 0; k < count; ++k) {
        float sum = 0;
        for (int col = 0; col < N; ++col) sum += m[col].at(k + 1) * x[col][k];
        y[k] = sum;
      }
    }
  }
}

}  // namespace

void rotate_ambisonics(const ShRotationMatrix& from, const ShRotationMatrix& to, const float* in,
                       float* out, int stride, int count) {
  const bool still = std::memcmp(&from, &to, sizeof from) == 0;
  const auto offset = [&](int order) { return static_cast<size_t>(order * order) * stride; };
  rotate_block<1>(from.block[0].data(), to.block[0].data(), in, out, stride, count, still);
  rotate_block<3>(from.block[1].data(), to.block[1].data(), in + offset(1), out + offset(1), stride,
                  count, still);
  rotate_block<5>(from.block[2].data(), to.block[2].data(), in + offset(2), out + offset(2), stride,
                  count, still);
  rotate_block<7>(from.block[3].data(), to.block[3].data(), in + offset(3), out + offset(3), stride,
                  count, still);
}

}  // namespace halvo_ref
