// The capture's own lines, through the same liblog as the client's, under a tag of their own.
#pragma once

#include <android/log.h>

namespace halvo_capture {

inline constexpr char kLogTag[] = "Halvo:Capture";

template <typename... Args>
void log_line(int priority, const char* format, Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  __android_log_print(priority, kLogTag, format, args...);
#pragma GCC diagnostic pop
}

}  // namespace halvo_capture
