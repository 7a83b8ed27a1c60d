// The engine's result codes by name and meaning, for log lines and for apps that print them.
#include <cstddef>

#include "engine_api.h"

namespace {

// One row of the table below. The strings are literals, so the pointers handed out stay valid
// while the library is loaded and must not be freed.
struct ResultName {
  int32_t code;
  const char* name;
  const char* meaning;
};

// Both public lookups read this table, so a new code needs just one row here; without it, callers
// get the fallback texts.
constexpr ResultName kResults[] = {
    {HALVO_REF_OK, "HALVO_REF_OK", "success"},
    {HALVO_REF_ERR_UNKNOWN_FILE, "HALVO_REF_ERR_UNKNOWN_FILE",
     "no such file under the asset root, or the name is not loaded"},
    {HALVO_REF_ERR_UNSUPPORTED_FILE, "HALVO_REF_ERR_UNSUPPORTED_FILE",
     "the file cannot be decoded, is empty, or has a channel count the source kind does not take"},
    {HALVO_REF_ERR_REFUSED_NAME, "HALVO_REF_ERR_REFUSED_NAME",
     "the name is empty, absolute or has a \"..\" component"},
    {HALVO_REF_ERR_UNKNOWN_ID, "HALVO_REF_ERR_UNKNOWN_ID", "no source has this id"},
    {HALVO_REF_ERR_WRONG_KIND, "HALVO_REF_ERR_WRONG_KIND",
     "the source is not of the kind the call needs"},
    {HALVO_REF_ERR_BAD_PARAMETER, "HALVO_REF_ERR_BAD_PARAMETER",
     "a null pointer, NaN or infinity, or a value out of range"},
    {HALVO_REF_ERR_NOT_INITIALISED, "HALVO_REF_ERR_NOT_INITIALISED",
     "update() before a successful init(0)"},
    {HALVO_REF_ERR_JNI, "HALVO_REF_ERR_JNI", "the Java object's toString() failed"},
    {HALVO_REF_ERR_OUTPUT, "HALVO_REF_ERR_OUTPUT", "the recording could not be written"},
    {HALVO_REF_ERR_OUT_OF_MEMORY, "HALVO_REF_ERR_OUT_OF_MEMORY",
     "the operation could not allocate what it needs"},
};

// Returns a pointer into the constant table, or null if no row has the code, so callers test it
// before reading a field.
const ResultName* find(int32_t code) {
  for (const ResultName& result : kResults) {
    if (result.code == code) return &result;
  }
  return nullptr;
}

}  // namespace

// Never null, even for an unlisted code, so the result can go straight into a %s.
const char* halvo_ref_error_name(int32_t code) {
  const ResultName* result = find(code);
  return result != nullptr ? result->name : "unknown code";
}

// Uses the same row as the name, with a fallback of its own for unlisted codes.
const char* halvo_ref_error_meaning(int32_t code) {
  const ResultName* result = find(code);
  return result != nullptr ? result->meaning : "not a result code of this engine";
}
