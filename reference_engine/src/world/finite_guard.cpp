#include "finite_guard.h"

namespace halvo_ref {

bool block_is_finite(const float* left, const float* right, int count) {
  // x * 0 is 0 for every finite x and NaN for an infinity or a NaN, so one sum tells; the
  // product cannot overflow, and the loop has no branch to keep it from vectorising.
  float probe = 0;
  for (int k = 0; k < count; ++k) probe += left[k] * 0.0f + right[k] * 0.0f;
  return probe == 0;
}

}  // namespace halvo_ref
