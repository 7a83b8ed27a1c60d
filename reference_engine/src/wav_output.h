// Where the rendered mix goes: a 48 kHz stereo WAV file written with libsndfile, closed (and so
// finalised) when the output is destroyed.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

namespace halvo_ref {

class WavOutput {
 public:
  WavOutput() = default;
  WavOutput(const WavOutput&) = delete;
  WavOutput& operator=(const WavOutput&) = delete;
  ~WavOutput();

  // Opens `path` for writing; false if it cannot be created.
  bool open(const std::string& path, bool pcm16, int max_block);
  bool is_open() const { return file_ != nullptr; }
  // Appends one block of planar stereo.
  void write(const float* left, const float* right, int count);

 private:
  SNDFILE* file_ = nullptr;
  std::vector<float> interleaved_;
};

}  // namespace halvo_ref
