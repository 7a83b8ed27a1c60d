// Finds the WAVs the engine wrote, one run after another, in what a sound server played during
// those runs, block by block: every block of every WAV must be in the recording, in order, each
// channel correlating with it and at its level. Silence the server inserted between blocks (an
// underrun) is skipped over; a block that is missing (dropped) is a failure, named by its
// number and time.
//
//   compare_recording <recording.wav> <block frames> <min correlation> <max level difference dB>
//                     <engine.wav>...
//
// Where each WAV starts is found by cross-correlation (FFTW) with the recording after the
// previous WAV's end. Blocks quieter than kQuietDb carry too little to be identified and are
// counted, not checked.
#include <fftw3.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kQuietDb = -60.0;       // a block's level below which it is not checked
constexpr double kMaxInsertedS = 0.5;    // silence the server may insert before one block
constexpr double kFirstPeakShare = 0.8;  // of the best match: as good as it, for alike runs
constexpr double kFloor = 1e-30;

struct Stereo {
  std::vector<double> left, right;
  int rate = 0;
  size_t size() const { return left.size(); }
};

bool read_stereo(const char* path, Stereo* out) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr || info.channels != 2) {
    std::fprintf(stderr, "compare_recording: %s: not a readable stereo file\n", path);
    if (file != nullptr) sf_close(file);
    return false;
  }
  std::vector<double> interleaved(static_cast<size_t>(info.frames) * 2);
  const sf_count_t frames = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  out->rate = info.samplerate;
  for (sf_count_t k = 0; k < frames; ++k) {
    out->left.push_back(interleaved[2 * static_cast<size_t>(k)]);
    out->right.push_back(interleaved[2 * static_cast<size_t>(k) + 1]);
  }
  return true;
}

// The first offset (from `from`) at which `inner` matches `outer` about as well as anywhere, by
// the cross-correlation of the channel sums computed through the FFT: the runs of one scene are
// alike, and each must be found where it was played, not where a later one was.
size_t best_offset(const Stereo& outer, size_t from, const Stereo& inner) {
  const size_t span = outer.size() - from;
  size_t n = 1;
  while (n < span + inner.size()) n *= 2;
  std::vector<double> a(n, 0.0), b(n, 0.0), product(n, 0.0);
  for (size_t k = 0; k < span; ++k) a[k] = outer.left[from + k] + outer.right[from + k];
  for (size_t k = 0; k < inner.size(); ++k) b[k] = inner.left[k] + inner.right[k];
  const size_t bins = n / 2 + 1;
  std::vector<std::complex<double>> fa(bins), fb(bins);
  auto* fa_raw = reinterpret_cast<fftw_complex*>(fa.data());
  auto* fb_raw = reinterpret_cast<fftw_complex*>(fb.data());
  const int size = static_cast<int>(n);
  fftw_plan forward_a = fftw_plan_dft_r2c_1d(size, a.data(), fa_raw, FFTW_ESTIMATE);
  fftw_plan forward_b = fftw_plan_dft_r2c_1d(size, b.data(), fb_raw, FFTW_ESTIMATE);
  fftw_execute(forward_a);
  fftw_execute(forward_b);
  for (size_t k = 0; k < bins; ++k) fa[k] *= std::conj(fb[k]);
  fftw_plan backward = fftw_plan_dft_c2r_1d(size, fa_raw, product.data(), FFTW_ESTIMATE);
  fftw_execute(backward);
  fftw_destroy_plan(forward_a);
  fftw_destroy_plan(forward_b);
  fftw_destroy_plan(backward);
  const double best = *std::max_element(product.begin(), product.begin() + span);
  size_t first = 0;
  while (product[first] < kFirstPeakShare * best) ++first;
  while (first + 1 < span && product[first + 1] > product[first]) ++first;
  return first;
}

double level_db(const std::vector<double>& x, size_t begin, size_t count) {
  double energy = 0;
  for (size_t k = begin; k < begin + count; ++k) energy += x[k] * x[k];
  return 10 * std::log10(energy / static_cast<double>(count) + kFloor);
}

struct BlockMatch {
  double correlation = -1;      // the worse channel's
  double level_difference = 0;  // the larger channel's magnitude, recording minus WAV, in dB
};

// The WAV's block [begin, begin + count) against the recording at `at`.
BlockMatch match_block(const Stereo& recording, size_t at, const Stereo& wav, size_t begin,
                       size_t count) {
  BlockMatch result{2.0, 0.0};
  const std::vector<double>* heard[2] = {&recording.left, &recording.right};
  const std::vector<double>* sent[2] = {&wav.left, &wav.right};
  for (int c = 0; c < 2; ++c) {
    double cross = 0, heard_energy = 0, sent_energy = 0;
    for (size_t k = 0; k < count; ++k) {
      const double h = (*heard[c])[at + k];
      const double s = (*sent[c])[begin + k];
      cross += h * s;
      heard_energy += h * h;
      sent_energy += s * s;
    }
    result.correlation =
        std::min(result.correlation, cross / std::sqrt(heard_energy * sent_energy + kFloor));
    const double difference = 10 * std::log10((heard_energy + kFloor) / (sent_energy + kFloor));
    if (std::fabs(difference) > std::fabs(result.level_difference)) {
      result.level_difference = difference;
    }
  }
  return result;
}

struct Limits {
  size_t block;
  double min_correlation;
  double max_difference_db;
};

bool good(const BlockMatch& m, const Limits& limits) {
  return m.correlation >= limits.min_correlation &&
         std::fabs(m.level_difference) <= limits.max_difference_db;
}

// Finds every block of `wav` in the recording from `*cursor` on, in order; moves the cursor past
// the last one found.
bool find_blocks(const Stereo& recording, const Stereo& wav, const char* name, const Limits& limits,
                 size_t* cursor) {
  if (*cursor + wav.size() > recording.size()) {
    std::printf("compare_recording: %s: the recording ends before it could hold it: NO\n", name);
    return false;
  }
  size_t at = *cursor + best_offset(recording, *cursor, wav);
  const double start_s = static_cast<double>(at) / recording.rate;
  const size_t max_inserted = static_cast<size_t>(kMaxInsertedS * recording.rate);
  size_t inserted = 0, insertions = 0, quiet = 0, checked = 0;
  double worst_correlation = 1, worst_difference = 0;
  for (size_t begin = 0; begin + limits.block <= wav.size(); begin += limits.block) {
    const size_t number = begin / limits.block;
    if (std::max(level_db(wav.left, begin, limits.block),
                 level_db(wav.right, begin, limits.block)) < kQuietDb) {
      ++quiet;
      at += limits.block;
      continue;
    }
    BlockMatch m;
    size_t shift = 0;
    for (; shift <= max_inserted && at + shift + limits.block <= recording.size(); ++shift) {
      m = match_block(recording, at + shift, wav, begin, limits.block);
      if (good(m, limits)) break;
    }
    if (!good(m, limits)) {
      std::printf(
          "compare_recording: %s: block %zu (%.3f s) is not in the recording after %.3f s: "
          "NO\n",
          name, number, static_cast<double>(begin) / wav.rate,
          static_cast<double>(at) / recording.rate);
      return false;
    }
    if (shift > 0) {
      inserted += shift;
      ++insertions;
    }
    at += shift + limits.block;
    ++checked;
    worst_correlation = std::min(worst_correlation, m.correlation);
    if (std::fabs(m.level_difference) > std::fabs(worst_difference)) {
      worst_difference = m.level_difference;
    }
  }
  std::printf(
      "compare_recording: %s: all %zu blocks in order from %.3f s (%zu checked, %zu quiet); "
      "worst correlation %.5f (>= %.2f), level %+.2f dB (within %.1f); %zu gaps of inserted "
      "silence, %.1f ms in all: ok\n",
      name, checked + quiet, start_s, checked, quiet, worst_correlation, limits.min_correlation,
      worst_difference, limits.max_difference_db, insertions,
      1000.0 * static_cast<double>(inserted) / recording.rate);
  *cursor = at;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: %s <recording.wav> <block frames> <min correlation> <max dB> "
                 "<engine.wav>...\n",
                 argv[0]);
    return 2;
  }
  Stereo recording;
  if (!read_stereo(argv[1], &recording)) return 1;
  const Limits limits{static_cast<size_t>(std::atol(argv[2])), std::atof(argv[3]),
                      std::atof(argv[4])};
  std::printf("compare_recording: %s holds %.3f s\n", argv[1],
              static_cast<double>(recording.size()) / recording.rate);
  size_t cursor = 0;
  bool ok = limits.block > 0;
  for (int i = 5; i < argc && ok; ++i) {
    Stereo wav;
    if (!read_stereo(argv[i], &wav)) return 1;
    if (wav.rate != recording.rate || wav.size() == 0) {
      std::printf("compare_recording: %s is at %d Hz, the recording at %d Hz: NO\n", argv[i],
                  wav.rate, recording.rate);
      return 1;
    }
    ok = find_blocks(recording, wav, argv[i], limits, &cursor);
  }
  return ok ? 0 : 1;
}
