// Results as a person reads them: "-101 HALVO_REF_ERR_UNKNOWN_FILE (no such file under ...)".
#pragma once

#include <cstdint>
#include <string>

namespace orbit_demo {

// The code, its name and its meaning: the library's own codes by their VEXA_ names, the
// engine's from the reference engine's table.
std::string describe_result(int32_t code);
// The same with the cause spelled out, in place of the general meaning.
std::string describe_result(int32_t code, const std::string& cause);

}  // namespace orbit_demo
