// Where the rendered mix goes: a 48 kHz stereo WAV file written with libsndfile, closed (and so
// finalised) when the output is destroyed.
//
// The recording is never lost silently: the file has one writer (an exclusive lock on it, so a
// second context, in this process or another, is refused it rather than truncating it); its
// header is brought up to date once per second of audio, so a program that is killed leaves a
// readable file missing at most the last second; it is written as RF64, which libsndfile
// downgrades to a plain WAV while it stays below 4 GiB, so long recordings keep their length;
// and a write the file did not take (a full disk, a file size limit) is reported.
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

  // Opens `path` for writing; false, with the cause in *error, if it cannot be created or
  // another writer holds it.
  bool open(const std::string& path, bool pcm16, int max_block, std::string* error);
  // Whether open() would be refused `path` for what it is or where it is, judged without
  // opening or creating it: false with the cause open() would give.
  static bool can_open(const std::string& path, std::string* error);
  bool is_open() const { return file_ != nullptr; }
  // Appends one block of planar stereo; false from the first write the file does not take on
  // (with one log line naming the file and the cause). Without a file, true.
  bool write(const float* left, const float* right, int count);

 private:
  SNDFILE* file_ = nullptr;
  int descriptor_ = -1;  // holds the lock; closed after the file
  std::string path_;
  std::vector<float> interleaved_;
  long frames_since_header_ = 0;
  bool failed_ = false;
};

}  // namespace halvo_ref
