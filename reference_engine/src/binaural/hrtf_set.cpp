#include "hrtf_set.h"

#include <fcntl.h>
#include <mysofa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "halvo_reference.h"
#include "hrtf_resample.h"
#include "sofa_layout.h"

namespace halvo_ref {
namespace {

// Fewer directions than this cannot pin down a third-order fit.
constexpr unsigned kMinDirections = 32;
// A delay common to every response is taken out beyond this many samples (the decoder starts
// a little before the set's earliest onset anyway).
constexpr double kKeptCommonDelay = 64;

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

// Keeps the first `taps` samples of every response, in place: what lies beyond them at the
// engine's rate is never read, and need not be resampled.
void cut_responses(MYSOFA_HRTF* hrtf, unsigned taps) {
  const unsigned n = hrtf->N, channels = hrtf->R * hrtf->M;
  if (taps >= n || hrtf->DataIR.elements != channels * n) return;
  for (unsigned c = 0; c < channels; ++c) {
    std::memmove(&hrtf->DataIR.values[c * taps], &hrtf->DataIR.values[c * n], taps * sizeof(float));
  }
  hrtf->DataIR.elements = channels * taps;
  hrtf->N = taps;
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
  // A valid SOFA file of another convention fails libmysofa's reader or its check with a
  // generic code (and its reader leaks what it read of the file's attributes when it fails):
  // the file's own attributes say what it is, before libmysofa reads it.
  SofaLayout layout;
  if (read_sofa_layout(path, &layout)) {
    const std::string refusal = sofa_layout_refusal(layout);
    if (!refusal.empty()) return fail(error, refusal);
  }
  int code = MYSOFA_OK;
  std::unique_ptr<MYSOFA_HRTF, HrtfDeleter> hrtf(mysofa_load(path.c_str(), &code));
  // The same steps as mysofa_open: check, resample (our own, faster), normalise loudness,
  // cartesian positions.
  if (hrtf && code == MYSOFA_OK) code = mysofa_check(hrtf.get());
  if (!hrtf || code != MYSOFA_OK) return fail(error, mysofa_reason(code));
  if (hrtf->R != 2) return fail(error, "not two receivers (ears)");
  if (hrtf->M < kMinDirections) return fail(error, "too few measured directions");
  if (hrtf->DataIR.elements != hrtf->M * 2 * hrtf->N)
    return fail(error, "inconsistent array sizes");
  // Only the first kMaxHrtfTaps at the engine's rate are read: cut before resampling, so that
  // a long set costs no more than a short one.
  if (hrtf->DataSamplingRate.elements == 1) {
    const double rate = hrtf->DataSamplingRate.values[0];
    if (std::isfinite(rate) && rate > 0 && rate <= HALVO_REF_MAX_FILE_SAMPLE_RATE) {
      cut_responses(hrtf.get(), static_cast<unsigned>(std::ceil(kMaxHrtfTaps * rate /
                                                                double(HALVO_REF_SAMPLE_RATE))));
    }
  }
  std::string reason;
  if (!resample_hrtf(hrtf.get(), HALVO_REF_SAMPLE_RATE, &reason)) return fail(error, reason);
  cut_responses(hrtf.get(), kMaxHrtfTaps);  // the resampled length is rounded up
  mysofa_loudness(hrtf.get());
  mysofa_tocartesian(hrtf.get());
  const unsigned m = hrtf->M, n = hrtf->N;
  if (n == 0) return fail(error, "impulse responses of unusable length");
  if (hrtf->DataIR.elements != m * 2 * n || hrtf->SourcePosition.elements != m * 3) {
    return fail(error, "inconsistent array sizes");
  }
  // Delays stored beside the responses (samples at the new rate) are put into them, less the
  // part common to all of them beyond kKeptCommonDelay. Delays that spread the responses
  // further apart than the design reads are refused: no decoder of kDecoderTaps holds them.
  const unsigned delays = hrtf->DataDelay.elements;
  const auto delay_of = [&](unsigned measurement, unsigned ear) -> double {
    if (delays != 2 && delays != 2 * m) return 0;
    const float d = hrtf->DataDelay.values[delays == 2 ? ear : measurement * 2 + ear];
    return std::isfinite(d) && d > 0 ? std::round(d) : 0;
  };
  double shortest = HUGE_VAL, longest = 0;
  unsigned latest = 0;
  for (unsigned i = 0; i < 2 * m; ++i) {
    const double d = delay_of(i / 2, i % 2);
    shortest = std::min(shortest, d);
    if (d > longest) longest = d, latest = i / 2;
  }
  if (longest - shortest > kMaxDelaySpread) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "measurement %u is delayed %.0f samples (at 48 kHz) after the earliest; the "
                  "decoder's design reads %d samples of each response",
                  latest, longest - shortest, kMaxDelaySpread);
    return fail(error, text);
  }
  const double common = std::max(0.0, shortest - kKeptCommonDelay);
  const auto placed_delay = [&](unsigned measurement, unsigned ear) {
    return static_cast<unsigned>(delay_of(measurement, ear) - common);
  };
  const unsigned longest_delay = static_cast<unsigned>(longest - common);
  HrtfSet out;
  out.path = path;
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
      std::copy(source, source + n, ir.begin() + static_cast<long>(start + placed_delay(i, ear)));
    }
  }
  if (out.directions.size() < kMinDirections) return fail(error, "too few usable directions");
  *set = std::move(out);
  return true;
}

}  // namespace halvo_ref
