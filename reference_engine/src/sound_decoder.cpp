/*
 * Decodes a whole file into memory as interleaved floats, converts the rate if it differs from the
 * engine's, and splits the result into one vector per channel. The frame count is corrected after
 * reading and again after resampling, so the later steps follow what was really produced rather
 * than what the header announced. *out is set only on success.
 */
#include "sound_decoder.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine_api.h"

namespace halvo_ref {
namespace {

// Interleaved samples at `rate`, converted to the engine rate (same channel count).
bool resample(std::vector<float>* interleaved, int channels, int rate, size_t* frames) {
  const double ratio = static_cast<double>(HALVO_REF_SAMPLE_RATE) / rate;
  // Room for the rounded-up length plus one spare frame: 1000 frames at 44100 Hz scale to 1088.4,
  // so 1090 are allocated.
  const size_t out_frames =
      static_cast<size_t>(std::ceil(static_cast<double>(*frames) * ratio)) + 1;
  std::vector<float> out(out_frames * static_cast<size_t>(channels));
  SRC_DATA data{};
  data.data_in = interleaved->data();
  data.input_frames = static_cast<long>(*frames);
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out_frames);
  data.src_ratio = ratio;
  // On failure the caller's samples and frame count are still unchanged.
  if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, channels) != 0) return false;
  // Drops the unused tail, as the converter may generate fewer frames than there is room for.
  out.resize(static_cast<size_t>(data.output_frames_gen) * static_cast<size_t>(channels));
  *frames = static_cast<size_t>(data.output_frames_gen);
  interleaved->swap(out);
  return true;
}

}  // namespace

int32_t decode_sound_file(const std::string& path, std::shared_ptr<const SoundData>* out) {
  std::error_code error;
  // The error_code overload reports failure without throwing. A directory also counts as an
  // unknown file.
  if (!std::filesystem::is_regular_file(path, error)) return HALVO_REF_ERR_UNKNOWN_FILE;

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return HALVO_REF_ERR_UNSUPPORTED_FILE;
  const int channels = info.channels;
  // Checked before use: the frame count sizes the buffer below, and the sample rate is a divisor
  // in resample().
  if ((channels != 1 && channels != 2 && channels != 4) || info.frames <= 0 ||
      info.samplerate <= 0) {
    sf_close(file);
    return HALVO_REF_ERR_UNSUPPORTED_FILE;
  }
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(channels));
  // The read may deliver fewer frames than the header states, so its return value is what counts
  // from here on.
  size_t frames = static_cast<size_t>(sf_readf_float(file, interleaved.data(), info.frames));
  sf_close(file);
  if (frames == 0) return HALVO_REF_ERR_UNSUPPORTED_FILE;
  interleaved.resize(frames * static_cast<size_t>(channels));

  if (info.samplerate != HALVO_REF_SAMPLE_RATE &&
      !resample(&interleaved, channels, info.samplerate, &frames)) {
    return HALVO_REF_ERR_UNSUPPORTED_FILE;
  }
  // A very short file can resample to nothing.
  if (frames == 0) return HALVO_REF_ERR_UNSUPPORTED_FILE;

  auto data = std::make_shared<SoundData>();
  data->frames = frames;
  data->channels.assign(static_cast<size_t>(channels), std::vector<float>(frames));
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // In a stereo file, frame 2 of channel 1 is read from index 2 * 2 + 1 = 5.
      data->channels[static_cast<size_t>(c)][i] =
          interleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    }
  }
  *out = std::move(data);
  return HALVO_REF_OK;
}

}  // namespace halvo_ref
