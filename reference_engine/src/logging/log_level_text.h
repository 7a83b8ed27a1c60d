// HALVO_LOG_LEVEL's text: an unsigned 32-bit decimal; unset or empty means 0.
#pragma once

#include <cstdint>

namespace halvo_ref {

// False, leaving *level alone, if the text is not such a number.
bool parse_log_level(const char* text, uint32_t* level);

// What a text parse_log_level() refuses should have been, as the refusal's line says it.
constexpr const char* kLogLevelExpected = "expected an unsigned decimal";

}  // namespace halvo_ref
