#include "hrtf_set.h"

#include <fcntl.h>
#include <mysofa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "halvo_reference.h"
#include "hrtf_resample.h"

namespace halvo_ref {
namespace {

// Fewer directions than this cannot pin down a third-order fit.
constexpr unsigned kMinDirections = 32;
// Longer responses than this (one second) are not an HRTF.
constexpr unsigned kMaxLength = HALVO_REF_SAMPLE_RATE;

const char* mysofa_reason(int code) {
  switch (code) {
    case MYSOFA_INVALID_FORMAT:
      return "not a SOFA (HDF5) file, or truncated";
    case MYSOFA_UNSUPPORTED_FORMAT:
      return "unsupported SOFA format";
    case MYSOFA_NO_MEMORY:
      return "out of memory";
    case MYSOFA_READ_ERROR:
      return "read error";
    case MYSOFA_INVALID_ATTRIBUTES:
      return "invalid attributes (not SimpleFreeFieldHRIR?)";
    case MYSOFA_INVALID_DIMENSIONS:
    case MYSOFA_INVALID_DIMENSION_LIST:
      return "invalid dimensions";
    case MYSOFA_INVALID_COORDINATE_TYPE:
      return "invalid coordinate type";
    case MYSOFA_ONLY_EMITTER_WITH_ECI_SUPPORTED:
    case MYSOFA_ONLY_DELAYS_WITH_IR_OR_MR_SUPPORTED:
    case MYSOFA_ONLY_THE_SAME_SAMPLING_RATE_SUPPORTED:
    case MYSOFA_RECEIVERS_WITH_RCI_SUPPORTED:
    case MYSOFA_RECEIVERS_WITH_CARTESIAN_SUPPORTED:
    case MYSOFA_INVALID_RECEIVER_POSITIONS:
    case MYSOFA_ONLY_SOURCES_WITH_MC_SUPPORTED:
      return "a SOFA layout libmysofa does not support";
    default:
      return "libmysofa cannot read it";
  }
}

bool fail(std::string* error, const std::string& reason) {
  *error = reason;
  return false;
}

struct HrtfDeleter {
  void operator()(MYSOFA_HRTF* hrtf) const { mysofa_free(hrtf); }
};

}  // namespace

bool sofa_direction(const float position[3], Vec3* out) {
  const float norm =
      std::sqrt(position[0] * position[0] + position[1] * position[1] + position[2] * position[2]);
  if (!std::isfinite(norm) || norm < 1e-6f) return false;
  *out = Vec3{position[0] / norm, position[1] / norm, position[2] / norm};
  return true;
}

bool load_hrtf_set(const std::string& path, HrtfSet* set, std::string* error) {
  // libmysofa reports a missing file only as a generic error: ask the system first. Without
  // blocking, and only a regular file: opening a pipe would wait for a writer, holding init
  // (and the design cache's lock) forever.
  const int probe = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return fail(error, std::string("cannot open: ") + std::strerror(errno));
  struct stat status;
  const bool regular = fstat(probe, &status) == 0 && S_ISREG(status.st_mode);
  close(probe);
  if (!regular) return fail(error, "not a regular file");
  int code = MYSOFA_OK;
  std::unique_ptr<MYSOFA_HRTF, HrtfDeleter> hrtf(mysofa_load(path.c_str(), &code));
  if (!hrtf || code != MYSOFA_OK) return fail(error, mysofa_reason(code));
  // The same steps as mysofa_open: check, resample (our own, faster), normalise loudness,
  // cartesian positions.
  if ((code = mysofa_check(hrtf.get())) != MYSOFA_OK) return fail(error, mysofa_reason(code));
  if (hrtf->R != 2) return fail(error, "not two receivers (ears)");
  if (hrtf->M < kMinDirections) return fail(error, "too few measured directions");
  std::string reason;
  if (!resample_hrtf(hrtf.get(), HALVO_REF_SAMPLE_RATE, &reason)) return fail(error, reason);
  mysofa_loudness(hrtf.get());
  mysofa_tocartesian(hrtf.get());
  const unsigned m = hrtf->M, n = hrtf->N;
  if (n == 0 || n > kMaxLength) return fail(error, "impulse responses of unusable length");
  if (hrtf->DataIR.elements != m * 2 * n || hrtf->SourcePosition.elements != m * 3) {
    return fail(error, "inconsistent array sizes");
  }
  // Delays stored beside the responses (whole samples at the new rate) are put into them.
  const unsigned delays = hrtf->DataDelay.elements;
  const auto delay_of = [&](unsigned measurement, unsigned ear) -> unsigned {
    if (delays != 2 && delays != 2 * m) return 0;
    const float d = hrtf->DataDelay.values[delays == 2 ? ear : measurement * 2 + ear];
    return std::isfinite(d) && d > 0 && d < kMaxLength ? static_cast<unsigned>(std::lround(d)) : 0;
  };
  unsigned longest_delay = 0;
  for (unsigned i = 0; i < m; ++i) {
    longest_delay = std::max(longest_delay, std::max(delay_of(i, 0), delay_of(i, 1)));
  }
  HrtfSet out;
  out.length = static_cast<int>(n + longest_delay);
  out.directions.reserve(m);
  out.left.reserve(static_cast<size_t>(m) * out.length);
  out.right.reserve(static_cast<size_t>(m) * out.length);
  for (unsigned i = 0; i < m; ++i) {
    Vec3 direction;
    if (!sofa_direction(&hrtf->SourcePosition.values[3 * i], &direction)) continue;
    bool finite = true;
    for (unsigned k = 0; k < 2 * n; ++k)
      finite = finite && std::isfinite(hrtf->DataIR.values[i * 2 * n + k]);
    if (!finite) continue;
    out.directions.push_back(direction);
    for (unsigned ear = 0; ear < 2; ++ear) {
      std::vector<float>& ir = ear == 0 ? out.left : out.right;
      const size_t start = ir.size();
      ir.resize(start + static_cast<size_t>(out.length), 0.0f);
      const float* source = &hrtf->DataIR.values[(i * 2 + ear) * n];
      std::copy(source, source + n, ir.begin() + static_cast<long>(start + delay_of(i, ear)));
    }
  }
  if (out.directions.size() < kMinDirections) return fail(error, "too few usable directions");
  *set = std::move(out);
  return true;
}

}  // namespace halvo_ref
