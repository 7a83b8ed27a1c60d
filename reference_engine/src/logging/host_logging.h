// The Android log on a desktop, shown like a device's logcat would show it. Host liblog writes to
// stderr and drops lines below info unless the program lowers its minimum priority; the engine
// does that for the program when HALVO_LOG_LEVEL asks for traces (read when libhalvo.so is
// loaded, and again by updateTeskLogLevel()), and copies every line to the file named by
// HALVO_LOG_FILE, which the first context's init opens: loading the library opens nothing (lines
// said before that are kept in a fixed buffer and written first).
#pragma once

#include <cstdint>
#include <string>

namespace halvo_ref {

// The gHalvoLogLevel from which the library traces every call (at debug priority).
constexpr uint32_t kTraceLogLevel = 2;

// Lowers liblog's minimum priority to debug if `level` asks for traces. Never raises the
// priority again: the program may have lowered it on its own.
void configure_host_logging(uint32_t level);

// Opens the file `path` (HALVO_LOG_FILE's text) names and installs the logger that copies every
// line to it, unless one is installed already or this path was refused before. Never waits for the
// file: a FIFO, a socket or a folder is refused with one line (a character device, such as a
// terminal, is taken). A file that stops taking lines (a full disk) is said once on stderr;
// each line goes in with one write, and a line cut short is never glued to the next one.
void open_host_log_file(const char* path);

// Whether open_host_log_file() would open `path` now, judged without opening or creating it:
// false with the refusal it would log after "HALVO_LOG_FILE=<path>: ". Unset or empty: true.
bool can_open_host_log_file(const char* path, std::string* reason);

}  // namespace halvo_ref
