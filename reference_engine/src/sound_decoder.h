// Decodes a sound file with libsndfile and brings it to the engine rate with libsamplerate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sound_data.h"

namespace halvo_ref {

// 0 and the decoded file in *out; HALVO_REF_ERR_UNKNOWN_FILE if nothing is at `path`;
// HALVO_REF_ERR_UNSUPPORTED_FILE if it cannot be decoded, is empty, or has a channel count
// other than 1, 2 or 4.
int32_t decode_sound_file(const std::string& path, std::shared_ptr<const SoundData>* out);

}  // namespace halvo_ref
