#include "log.h"

#include "call.h"

#include <cstdarg>

#include <android/log.h>

namespace vexa::frame {
namespace {

constexpr char kTag[] = "Halvo:VEXA_Audio";

}  // namespace

// A caller's text only ever reaches these as a "%s" value, never as the format.
void trace(const char* format, ...) {
  va_list values;
  va_start(values, format);
  __android_log_vprint(ANDROID_LOG_DEBUG, kTag, format, values);
  va_end(values);
}

int32_t trace_exit(int32_t result, const char* format, ...) {
  va_list values;
  va_start(values, format);
  __android_log_vprint(ANDROID_LOG_DEBUG, kTag, format, values);
  va_end(values);
  return result;
}

void info(const char* format, ...) {
  va_list values;
  va_start(values, format);
  __android_log_vprint(ANDROID_LOG_INFO, kTag, format, values);
  va_end(values);
}

void error(const char* format, ...) {
  va_list values;
  va_start(values, format);
  __android_log_vprint(ANDROID_LOG_ERROR, kTag, format, values);
  va_end(values);
}

}  // namespace vexa::frame
