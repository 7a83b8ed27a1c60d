#include "sound_decoder.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <new>
#include <vector>

#include "engine_api.h"
#include "logging/engine_log.h"

namespace halvo_ref {
namespace {

constexpr size_t kChunkFrames = 4096;
// Decoded samples are kept finite and within 60 dB above full scale, so no file can overflow
// the mix: a NaN or infinity becomes 0, anything larger is clipped.
constexpr float kMaxSampleMagnitude = 1000.0f;

struct FileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
struct ConverterDeleter {
  void operator()(SRC_STATE* state) const { src_delete(state); }
};

void sanitise(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float x = samples[i];
    samples[i] = std::isfinite(x) ? std::clamp(x, -kMaxSampleMagnitude, kMaxSampleMagnitude) : 0;
  }
}

// Planar samples collected chunk by chunk, never beyond max_frames per channel. Sized ahead
// from the file's counted length, so that the samples are held once, not copied as they grow.
class PlanarSink {
 public:
  PlanarSink(int channels, size_t max_frames)
      : channels_(static_cast<size_t>(channels)), max_frames_(max_frames) {
    data_.channels.resize(channels_);
  }

  void reserve(size_t frames) {
    for (auto& channel : data_.channels) channel.reserve(std::min(frames, max_frames_));
  }
  // Appends `frames` interleaved frames; false if that would pass the cap.
  bool append(const float* interleaved, size_t frames) {
    if (frames > max_frames_ - frames_) return false;
    const size_t size = frames_ + frames;
    if (size > data_.channels[0].capacity()) {
      const size_t grown = std::min(std::max(size, 2 * frames_), max_frames_);
      for (auto& channel : data_.channels) channel.reserve(grown);
    }
    for (size_t c = 0; c < channels_; ++c) {
      std::vector<float>& channel = data_.channels[c];
      channel.resize(size);
      for (size_t i = 0; i < frames; ++i) channel[frames_ + i] = interleaved[i * channels_ + c];
    }
    frames_ = size;
    return true;
  }
  size_t frames() const { return frames_; }
  std::shared_ptr<SoundData> finish() {
    data_.frames = frames_;
    return std::make_shared<SoundData>(std::move(data_));
  }

 private:
  size_t channels_;
  size_t max_frames_;
  size_t frames_ = 0;
  SoundData data_;
};

int32_t refuse(const std::string& path, const char* cause) {
  log_error("%s: %s", path.c_str(), cause);
  return HALVO_REF_ERR_UNSUPPORTED_FILE;
}

using File = std::unique_ptr<SNDFILE, FileCloser>;

// The frames really in the file, read to its end in chunks; more than `limit` is enough to
// know.
size_t count_frames(SNDFILE* file, int channels, size_t limit) {
  std::vector<float> chunk(kChunkFrames * static_cast<size_t>(channels));
  size_t frames = 0;
  sf_count_t got = 0;
  while (frames <= limit &&
         (got = sf_readf_float(file, chunk.data(), static_cast<sf_count_t>(kChunkFrames))) > 0) {
    frames += static_cast<size_t>(got);
  }
  return frames;
}

int32_t decode(const std::string& path, size_t max_bytes, std::shared_ptr<const SoundData>* out) {
  SF_INFO info{};
  File file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) return refuse(path, sf_strerror(nullptr));
  const int channels = info.channels;
  if (channels != 1 && channels != 2 && channels != 4) {
    log_error("%s: %d channels, expected 1, 2 or 4", path.c_str(), channels);
    return HALVO_REF_ERR_UNSUPPORTED_FILE;
  }
  const int rate = info.samplerate;
  if (rate < HALVO_REF_MIN_FILE_SAMPLE_RATE || rate > HALVO_REF_MAX_FILE_SAMPLE_RATE) {
    log_error("%s: sample rate %d Hz outside %d..%d", path.c_str(), rate,
              HALVO_REF_MIN_FILE_SAMPLE_RATE, HALVO_REF_MAX_FILE_SAMPLE_RATE);
    return HALVO_REF_ERR_UNSUPPORTED_FILE;
  }
  // The cap holds at the file's own rate (read) and at the engine rate (kept).
  const size_t frame_bytes = sizeof(float) * static_cast<size_t>(channels);
  const size_t max_frames = max_bytes / frame_bytes;
  const double ratio = static_cast<double>(HALVO_REF_SAMPLE_RATE) / rate;
  const size_t max_read_frames =
      ratio >= 1 ? static_cast<size_t>(static_cast<double>(max_frames) / ratio) : max_frames;

  const char* too_large = "decoded size over the cap (HALVO_MAX_SOUND_MB)";
  // A first pass counts the frames (the header's count may lie); the second, from a fresh
  // open, decodes them into channels sized for that count.
  const size_t counted = count_frames(file.get(), channels, max_read_frames);
  if (counted > max_read_frames) return refuse(path, too_large);
  if (counted == 0) return refuse(path, "no audio frames");
  SF_INFO again{};
  file.reset(sf_open(path.c_str(), SFM_READ, &again));
  if (!file || again.channels != channels || again.samplerate != rate) {
    return refuse(path, "changed while it was read");
  }

  std::unique_ptr<SRC_STATE, ConverterDeleter> converter;
  if (rate != HALVO_REF_SAMPLE_RATE) {
    int error = 0;
    converter.reset(src_new(SRC_SINC_MEDIUM_QUALITY, channels, &error));
    if (!converter) return refuse(path, src_strerror(error));
  }
  const size_t chunk_samples = kChunkFrames * static_cast<size_t>(channels);
  std::vector<float> chunk(chunk_samples);
  // Output room for one chunk at the highest ratio (384 kHz -> 48 kHz is 1/8, 8 kHz is 6).
  const size_t converted_frames = static_cast<size_t>(std::ceil(kChunkFrames * ratio)) + 16;
  std::vector<float> converted(converter ? converted_frames * static_cast<size_t>(channels) : 0);

  PlanarSink sink(channels, max_frames);
  sink.reserve(static_cast<size_t>(std::ceil(static_cast<double>(counted) * ratio)) + 16);
  size_t read_frames = 0;
  for (;;) {
    const sf_count_t got =
        sf_readf_float(file.get(), chunk.data(), static_cast<sf_count_t>(kChunkFrames));
    const size_t frames = got > 0 ? static_cast<size_t>(got) : 0;
    read_frames += frames;
    if (read_frames > max_read_frames) return refuse(path, too_large);
    sanitise(chunk.data(), frames * static_cast<size_t>(channels));
    // Some decoders return short counts before the end: only an empty read ends the file.
    const bool last = frames == 0;
    if (!converter) {
      if (!sink.append(chunk.data(), frames)) return refuse(path, too_large);
    } else {
      SRC_DATA data{};
      data.data_in = chunk.data();
      data.input_frames = static_cast<long>(frames);
      data.src_ratio = ratio;
      data.end_of_input = last ? 1 : 0;
      // Each call takes what input it can; at the end it also drains the filter's delay.
      do {
        data.data_out = converted.data();
        data.output_frames = static_cast<long>(converted_frames);
        const int error = src_process(converter.get(), &data);
        if (error != 0) return refuse(path, src_strerror(error));
        if (!sink.append(converted.data(), static_cast<size_t>(data.output_frames_gen))) {
          return refuse(path, too_large);
        }
        data.data_in += data.input_frames_used * channels;
        data.input_frames -= data.input_frames_used;
      } while (data.input_frames > 0 || (last && data.output_frames_gen > 0));
    }
    if (last) break;
  }
  if (sink.frames() == 0) return refuse(path, "no audio frames");
  *out = sink.finish();
  return HALVO_REF_OK;
}

}  // namespace

int32_t decode_sound_file(const std::string& path, size_t max_bytes,
                          std::shared_ptr<const SoundData>* out) {
  try {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return HALVO_REF_ERR_UNKNOWN_FILE;
    return decode(path, max_bytes, out);
  } catch (const std::bad_alloc&) {
    return refuse(path, "out of memory while decoding");
  } catch (const std::exception& exception) {
    return refuse(path, exception.what());
  }
}

}  // namespace halvo_ref
