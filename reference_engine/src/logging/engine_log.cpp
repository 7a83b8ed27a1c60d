/*
 * Formats printf-style messages into the Android log under one tag, with each public function
 * fixing the priority.
 */
#include "engine_log.h"

#include <android/log.h>

#include <cstdarg>

namespace halvo_ref {
namespace {

// The 0 says the arguments arrive as a va_list, so the compiler checks the format string alone.
HALVO_REF_PRINTF(2, 0) void write(int priority, const char* format, va_list args) {
  __android_log_vprint(priority, kEngineLogTag, format, args);
}

}  // namespace

void log_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(ANDROID_LOG_ERROR, format, args);
  va_end(args);
}

void log_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(ANDROID_LOG_WARN, format, args);
  va_end(args);
}

void log_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(ANDROID_LOG_INFO, format, args);
  va_end(args);
}

}  // namespace halvo_ref
