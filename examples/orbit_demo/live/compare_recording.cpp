// Compares what a sound server played with the WAV the engine wrote in the same run: finds where
// the WAV starts in the recording by cross-correlation (FFTW), then measures, over the part both
// hold, each channel's normalised correlation and its level difference in dB.
//
//   compare_recording <recording.wav> <engine.wav> <min correlation> <max level difference dB>
//
// The recording may begin up to kMaxMissedStart into the WAV: a sink that rewinds to mix in a
// new stream has already handed its monitor the silence it first mixed there. Everything after
// must be there. Exits 0 if it is, every channel
// correlates at least that well and no level differs by more than that.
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

constexpr double kMaxMissedStart = 0.1;  // seconds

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

// The lag (in samples, from -max_lead) at which `inner` best matches `outer`, by the circular
// cross-correlation of the channel sums computed through the FFT (index n - k holds lag -k).
long best_lag(const Stereo& outer, const Stereo& inner, long max_lead) {
  size_t n = 1;
  while (n < outer.size() + inner.size()) n *= 2;
  std::vector<double> a(n, 0.0), b(n, 0.0), product(n, 0.0);
  for (size_t k = 0; k < outer.size(); ++k) a[k] = outer.left[k] + outer.right[k];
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
  auto at = [&](long lag) {
    return product[lag >= 0 ? static_cast<size_t>(lag) : n - static_cast<size_t>(-lag)];
  };
  long best = 0;
  for (long lag = -max_lead; lag < static_cast<long>(outer.size()); ++lag) {
    if (at(lag) > at(best)) best = lag;
  }
  return best;
}

// The WAV's frames [begin, end) that the recording holds at this lag.
struct Overlap {
  size_t begin, end;
};
Overlap overlap(long lag, size_t recording_size, size_t wav_size) {
  const long begin = lag < 0 ? -lag : 0;
  const long end =
      std::min<long>(static_cast<long>(wav_size), static_cast<long>(recording_size) - lag);
  return {static_cast<size_t>(begin), static_cast<size_t>(std::max(begin, end))};
}

struct Match {
  double correlation;
  double level_difference_db;  // recording minus WAV
  double wav_level_db;
};

Match match(const std::vector<double>& recording, long lag, const std::vector<double>& wav,
            Overlap range) {
  double cross = 0, rec_energy = 0, wav_energy = 0;
  for (size_t k = range.begin; k < range.end; ++k) {
    const double heard = recording[static_cast<size_t>(static_cast<long>(k) + lag)];
    cross += heard * wav[k];
    rec_energy += heard * heard;
    wav_energy += wav[k] * wav[k];
  }
  const double floor = 1e-30;
  return {cross / std::sqrt(rec_energy * wav_energy + floor),
          10 * std::log10((rec_energy + floor) / (wav_energy + floor)),
          10 * std::log10(wav_energy / static_cast<double>(range.end - range.begin) + floor)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <recording.wav> <engine.wav> <min correlation> <max dB>\n",
                 argv[0]);
    return 2;
  }
  Stereo recording, wav;
  if (!read_stereo(argv[1], &recording) || !read_stereo(argv[2], &wav)) return 1;
  const double min_correlation = std::atof(argv[3]);
  const double max_difference_db = std::atof(argv[4]);
  if (recording.rate != wav.rate || wav.size() == 0) {
    std::fprintf(stderr, "compare_recording: the recording is at %d Hz, the WAV at %d Hz\n",
                 recording.rate, wav.rate);
    return 1;
  }
  const long max_lead = std::lround(kMaxMissedStart * wav.rate);
  const long lag = best_lag(recording, wav, max_lead);
  const Overlap range = overlap(lag, recording.size(), wav.size());
  std::printf(
      "compare_recording: the WAV (%.3f s) starts %+.3f s into the recording (%.3f s); both "
      "hold its frames %zu..%zu\n",
      static_cast<double>(wav.size()) / wav.rate, static_cast<double>(lag) / wav.rate,
      static_cast<double>(recording.size()) / recording.rate, range.begin, range.end);
  bool ok = true;
  if (range.end != wav.size() || range.begin > static_cast<size_t>(max_lead)) {
    std::printf(
        "compare_recording: the recording misses more of the WAV than %.1f s at its "
        "start: NO\n",
        kMaxMissedStart);
    ok = false;
  }
  const char* names[2] = {"left", "right"};
  const std::vector<double>* rec_channels[2] = {&recording.left, &recording.right};
  const std::vector<double>* wav_channels[2] = {&wav.left, &wav.right};
  for (int c = 0; c < 2; ++c) {
    const Match m = match(*rec_channels[c], lag, *wav_channels[c], range);
    const bool good =
        m.correlation >= min_correlation && std::fabs(m.level_difference_db) <= max_difference_db;
    ok = ok && good;
    std::printf(
        "compare_recording: %-5s correlation %.4f (>= %.2f), level %.1f dBFS, heard %+.2f dB "
        "(within %.1f): %s\n",
        names[c], m.correlation, min_correlation, m.wav_level_db, m.level_difference_db,
        max_difference_db, good ? "ok" : "NO");
  }
  return ok ? 0 : 1;
}
