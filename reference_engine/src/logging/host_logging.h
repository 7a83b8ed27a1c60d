// The Android log on a desktop, shown like a device's logcat would show it. Host liblog writes to
// stderr and drops lines below info unless the program lowers its minimum priority; the engine
// does that for the program when HALVO_LOG_LEVEL asks for traces, and copies every line to the
// file named by HALVO_LOG_FILE. Both are read when libhalvo.so is loaded, so the first line of a
// run is already covered, and again by updateTeskLogLevel().
#pragma once

#include <cstdint>

namespace halvo_ref {

// The gHalvoLogLevel from which the library traces every call (at debug priority).
constexpr uint32_t kTraceLogLevel = 2;

// Lowers liblog's minimum priority to debug if `level` asks for traces, and installs the file
// logger if `log_file_path` (HALVO_LOG_FILE's text) names one and none is installed yet. Never
// raises the priority again: the program may have lowered it on its own.
void configure_host_logging(uint32_t level, const char* log_file_path);

}  // namespace halvo_ref
