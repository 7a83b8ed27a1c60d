/*
 * Turns a result code into one line of number, name and cause; the one-argument form picks a
 * general meaning and hands it to the two-argument form, which does the formatting.
 */
#include "result_text.h"

#include "halvo_reference.h"
#include "vexa_audio.h"

namespace orbit_demo {

// Codes other than these two, zero and positive ones included, take their name from the reference
// engine's table.
std::string describe_result(int32_t code, const std::string& cause) {
  const char* name = code == VEXA_ERR_INVALID_ARGS    ? "VEXA_ERR_INVALID_ARGS"
                     : code == VEXA_ERR_NOT_SUPPORTED ? "VEXA_ERR_NOT_SUPPORTED"
                                                      : halvo_ref_error_name(code);
  return std::to_string(code) + " " + name + " (" + cause + ")";
}

std::string describe_result(int32_t code) {
  const char* meaning = code == VEXA_ERR_INVALID_ARGS
                            ? "the library refused the arguments; its log line says which"
                        : code == VEXA_ERR_NOT_SUPPORTED ? "not supported by this interface"
                                                         : halvo_ref_error_meaning(code);
  return describe_result(code, meaning);
}

}  // namespace orbit_demo
