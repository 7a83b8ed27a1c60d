/*
 * Interleaves planar stereo blocks in a buffer that open() sizes, and hands them to libsndfile as
 * floats, which it converts to the file's format. Until open() has succeeded, write() does
 * nothing.
 */
#include "wav_output.h"

#include "halvo_reference.h"

namespace halvo_ref {

WavOutput::~WavOutput() {
  if (file_ != nullptr) sf_close(file_);
}

bool WavOutput::open(const std::string& path, bool pcm16, int max_block) {
  SF_INFO info{};
  info.samplerate = HALVO_REF_SAMPLE_RATE;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) return false;
  // Clip rather than wrap when a loud mix is written as 16-bit.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // Two samples per frame; write() never grows this buffer, so its count must not exceed
  // max_block.
  interleaved_.assign(static_cast<size_t>(max_block) * 2, 0.0f);
  return true;
}

void WavOutput::write(const float* left, const float* right, int count) {
  if (file_ == nullptr) return;
  float* out = interleaved_.data();
  for (int k = 0; k < count; ++k) {
    out[2 * k] = left[k];
    out[2 * k + 1] = right[k];
  }
  sf_writef_float(file_, out, count);
}

}  // namespace halvo_ref
