// halvo_ref_read_hrtf: the HRTF reader's verdict and the set's coverage, for tools such as
// halvo-info, through the same code init reads the file with.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "halvo_reference.h"
#include "hrtf_coverage.h"
#include "hrtf_set.h"

namespace {

// Text too long for the buffer is cut to leave room for the terminator: a size of 8 keeps at most
// 7 bytes. A null buffer or a size below 1 makes this a no-op.
void copy_reason(const std::string& text, char* reason, int32_t reason_size) {
  if (reason == nullptr || reason_size <= 0) return;
  const size_t kept = std::min(text.size(), static_cast<size_t>(reason_size) - 1);
  std::memcpy(reason, text.data(), kept);
  reason[kept] = '\0';
}

}  // namespace

extern "C" int32_t halvo_ref_read_hrtf(const char* path, HalvoRefHrtfInfo* info, char* reason,
                                       int32_t reason_size) {
  // Cleared before the parameter check, so a usable buffer holds a terminated string on each
  // return path.
  copy_reason("", reason, reason_size);
  if (path == nullptr || info == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
  try {
    halvo_ref::HrtfSet set;
    std::string error;
    if (!halvo_ref::load_hrtf_set(path, &set, &error)) {
      copy_reason(error, reason, reason_size);
      return HALVO_REF_ERR_UNSUPPORTED_FILE;
    }
    // Built locally and copied out only at the end, so a failed read leaves the caller's *info as
    // it was.
    HalvoRefHrtfInfo out{};
    out.directions = static_cast<int32_t>(set.directions.size());
    out.taps = set.length;
    // The bounds start inverted so that the first direction replaces both; elevations of -40, 0
    // and 90 end as -40 and 90.
    out.lowest_elevation_deg = 90.0f;
    out.highest_elevation_deg = -90.0f;
    for (const halvo_ref::Vec3& d : set.directions) {
      const float elevation = static_cast<float>(halvo_ref::elevation_deg(d));
      out.lowest_elevation_deg = std::min(out.lowest_elevation_deg, elevation);
      out.highest_elevation_deg = std::max(out.highest_elevation_deg, elevation);
    }
    out.horizontal_only = halvo_ref::is_horizontal_only(set) ? 1 : 0;
    *info = out;
    return HALVO_REF_OK;
  } catch (const std::exception& e) {
    copy_reason(e.what(), reason, reason_size);
    return HALVO_REF_ERR_OUT_OF_MEMORY;
  }
}
