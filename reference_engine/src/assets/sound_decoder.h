// Decodes a sound file with libsndfile and brings it to the engine rate with libsamplerate.
// The file's frames are counted by reading it in chunks to its real end, so a header that lies
// about its length sizes nothing; the samples are then decoded, once, into channels of that
// size, within a cap; every refusal writes one log line naming the file and the cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sound_data.h"

namespace halvo_ref {

// 0 and the decoded file in *out; HALVO_REF_ERR_UNKNOWN_FILE if nothing is at `path`;
// HALVO_REF_ERR_UNSUPPORTED_FILE if it cannot be decoded, is empty, has a channel count other
// than 1, 2 or 4, a sample rate outside HALVO_REF_MIN/MAX_FILE_SAMPLE_RATE, or would take more
// than `max_bytes` once decoded at the engine rate (or at its own rate, which may be higher).
// Never throws: running out of memory is a refusal too.
int32_t decode_sound_file(const std::string& path, size_t max_bytes,
                          std::shared_ptr<const SoundData>* out);

}  // namespace halvo_ref
