/*
 * Creates the fuzzer's sound files: write_assets() makes a fresh temporary folder and has
 * write_tone() fill it with one short WAV per name in kAssetNames, stopping with an empty string
 * at the first failure.
 */
#include "fuzz_assets.h"

#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <vector>

namespace fuzz {
namespace {

// A tenth of a second of a quiet tone at 48 kHz on every channel.
bool write_tone(const std::string& path, int channels) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  constexpr int kFrames = 4800;
  std::vector<float> samples(static_cast<size_t>(kFrames) * static_cast<size_t>(channels));
  for (int i = 0; i < kFrames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // Each channel gets the same sample; 0.06 radians a frame at 48 kHz is about 458 Hz.
      samples[static_cast<size_t>(i * channels + c)] =
          0.25f * std::sin(0.06f * static_cast<float>(i));
    }
  }
  const bool written = sf_writef_float(file, samples.data(), kFrames) == kFrames;
  // sf_close comes first so that the file is closed even after a short write.
  return sf_close(file) == 0 && written;
}

}  // namespace

std::string write_assets() {
  // A writable array, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/vexa-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) return "";
  const std::string root = folder;
  // Matched by index with kAssetNames, so both lists must keep the same order and length.
  const int channels[] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    if (!write_tone(root + "/" + kAssetNames[i], channels[i])) return "";
  }
  return root;
}

}  // namespace fuzz
