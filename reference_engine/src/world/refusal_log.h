// Log lines for refused operations, each naming the code and its cause so a person can act on
// it: "preloadSoundfile chime.wav: -101 HALVO_REF_ERR_UNKNOWN_FILE (no such file under /a/b)".
#pragma once

#include <cstdint>

#include "scene/source.h"

namespace halvo_ref {

// Logs "<operation> <subject>: <code> <name> (<cause>)" at error priority; returns code.
int32_t log_refusal(const char* operation, const char* subject, int32_t code, const char* cause);

// The line for a sound file that could not be loaded, for the refusals decided outside the
// decoder (a refused name, no such file under the asset root); the decoder logs its own.
void log_load_refusal(const char* operation, const char* filename, int32_t code);

// The line for a file whose channel count the source kind does not take.
int32_t log_channel_refusal(const char* operation, const char* filename, SourceKind kind,
                            size_t channels);

const char* operation_name(SourceKind kind);  // "createSoundObject", ...
const char* kind_name(SourceKind kind);       // "sound object", ...

}  // namespace halvo_ref
