// The engine's own lines in the Android log, under the tag "Halvo:Reference": failures the
// caller should read (a refused file, an init that cannot start, a lost recording) at priority
// 6, notices at 5, information at 4. Lines are written whatever gHalvoLogLevel says: they are
// rare, and each one names its cause.
#pragma once

namespace halvo_ref {

#if defined(__GNUC__)
#define HALVO_REF_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define HALVO_REF_PRINTF(f, a)
#endif

constexpr const char* kEngineLogTag = "Halvo:Reference";

void log_error(const char* format, ...) HALVO_REF_PRINTF(1, 2);
void log_warning(const char* format, ...) HALVO_REF_PRINTF(1, 2);
void log_info(const char* format, ...) HALVO_REF_PRINTF(1, 2);

}  // namespace halvo_ref
