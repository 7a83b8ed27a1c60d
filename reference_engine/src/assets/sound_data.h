// A decoded sound file in the engine's own format: 48 kHz, one float array per channel, so
// mixing reads each channel contiguously.
#pragma once

#include <cstddef>
#include <vector>

namespace halvo_ref {

struct SoundData {
  std::vector<std::vector<float>> channels;  // 1 (mono), 2 (stereo) or 4 (AmbiX W, Y, Z, X)
  size_t frames = 0;
};

}  // namespace halvo_ref
