// Opening a path the engine writes to (the log file, the WAV) without ever waiting for it: a
// FIFO with no reader blocks open() forever, and one whose reader stops reading blocks every
// write. Such a path is refused, and the cause names what it is.
#pragma once

#include <string>

namespace halvo_ref {

enum class WritableKind {
  kRegularFile,             // only a regular file (created if missing)
  kRegularFileOrCharacter,  // also a character device (a terminal, /dev/null), left non-blocking
};

// Opens `path` with `flags` (O_WRONLY and O_CREAT, O_APPEND as wanted; O_CLOEXEC is added)
// without blocking. A regular file's descriptor blocks again once open; a character device's
// stays non-blocking, so a line it cannot take now is lost rather than waited for. -1, with
// the cause in *cause (e.g. "a FIFO, not a regular file", "Permission denied"), otherwise.
int open_writable_file(const std::string& path, int flags, WritableKind kind, std::string* cause);

// Whether open_writable_file() would open `path` for writing now, judged without opening or
// creating it (halvo-info's check): false with the cause it would give. A missing file counts
// as one its folder lets the process create.
bool can_open_writable_file(const std::string& path, WritableKind kind, std::string* cause);

}  // namespace halvo_ref
