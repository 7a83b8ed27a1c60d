// The argument checks the exports share, written as the contract words them.
#pragma once

#include <cstdint>

namespace vexa::frame {

// Identifiers are the engine's; only negative values are refused here.
inline bool is_sound_id(int32_t sound_id) { return sound_id >= 0; }

}  // namespace vexa::frame
