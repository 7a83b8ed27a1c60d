#include "wav_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "halvo_reference.h"
#include "logging/engine_log.h"
#include "output/writable_file.h"

namespace halvo_ref {
namespace {

// Why the path cannot be written, from open_writable_file()'s cause.
std::string refusal(const std::string& cause) {
  const bool not_regular = cause.find("not a regular file") != std::string::npos;
  return not_regular ? cause + " (leave HALVO_OUTPUT_WAV unset to discard the mix)"
                     : "cannot create the file: " + cause;
}

}  // namespace

WavOutput::~WavOutput() {
  if (file_ != nullptr) sf_close(file_);
  if (descriptor_ >= 0) close(descriptor_);
}

bool WavOutput::open(const std::string& path, bool pcm16, int max_block, std::string* error) {
  // Opened without truncating: the file is emptied only once this writer holds its lock, so a
  // refused second writer leaves the first one's recording as it was. Only a regular file: the
  // header is rewritten in place, and a FIFO would hold init until a reader comes.
  std::string cause;
  const int descriptor =
      open_writable_file(path, O_WRONLY | O_CREAT, WritableKind::kRegularFile, &cause);
  if (descriptor < 0) {
    *error = refusal(cause);
    return false;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    *error = "another context is writing this file";
    close(descriptor);
    return false;
  }
  SF_INFO info{};
  info.samplerate = HALVO_REF_SAMPLE_RATE;
  info.channels = 2;
  info.format = SF_FORMAT_RF64 | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
  if (ftruncate(descriptor, 0) != 0) {
    *error = std::string("cannot empty the file: ") + std::strerror(errno);
    close(descriptor);
    return false;
  }
  // libsndfile writes the header here; a write the file does not take (a full disk, a size
  // limit) leaves errno saying why, where libsndfile's own text is only "No Error.".
  errno = 0;
  SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) {
    const int system_error = errno;
    *error = std::string("cannot write the file: ") +
             (system_error != 0 ? std::strerror(system_error) : sf_strerror(nullptr));
    close(descriptor);
    return false;
  }
  // A plain WAV while it fits (what most readers expect), RF64 beyond 4 GiB.
  sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  // Clip rather than wrap when a loud mix is written as 16-bit.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  file_ = file;
  descriptor_ = descriptor;
  path_ = path;
  interleaved_.assign(static_cast<size_t>(max_block) * 2, 0.0f);
  return true;
}

bool WavOutput::can_open(const std::string& path, std::string* error) {
  std::string cause;
  if (can_open_writable_file(path, WritableKind::kRegularFile, &cause)) return true;
  *error = refusal(cause);
  return false;
}

bool WavOutput::write(const float* left, const float* right, int count) {
  if (file_ == nullptr) return true;
  if (failed_) return false;
  float* out = interleaved_.data();
  for (int k = 0; k < count; ++k) {
    out[2 * k] = left[k];
    out[2 * k + 1] = right[k];
  }
  if (sf_writef_float(file_, out, count) != count) {
    log_error("%s: the recording lost audio (%s); update() returns %d from now on", path_.c_str(),
              std::strerror(errno), HALVO_REF_ERR_OUTPUT);
    failed_ = true;
    return false;
  }
  frames_since_header_ += count;
  if (frames_since_header_ >= HALVO_REF_SAMPLE_RATE) {
    sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    frames_since_header_ = 0;
  }
  return true;
}

}  // namespace halvo_ref
