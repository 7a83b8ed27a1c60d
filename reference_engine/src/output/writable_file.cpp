/*
 * Opens an output path in non-blocking mode, looks at what was really opened, and keeps the
 * descriptor only if its type is accepted. The check that opens nothing puts the same questions to
 * stat() and access(), so both functions must accept the same types. The cause string is written
 * only on failure.
 */
#include "writable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace halvo_ref {
namespace {

const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  return "not a plain file";
}

std::string not_regular(mode_t mode) { return std::string(kind_of(mode)) + ", not a regular file"; }

}  // namespace

int open_writable_file(const std::string& path, int flags, WritableKind kind, std::string* cause) {
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (descriptor < 0) {
    // The stat() below may overwrite errno, so the error from open() is kept first.
    const int error = errno;
    // A FIFO with no reader (ENXIO) or a folder (EISDIR): say what the path is.
    struct stat status;
    *cause = stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)
                 ? not_regular(status.st_mode)
                 : std::strerror(error);
    return -1;
  }
  struct stat status;
  // Asks about the descriptor, not the path, which may name something else by now.
  if (fstat(descriptor, &status) != 0) {
    *cause = std::strerror(errno);
    close(descriptor);
    return -1;
  }
  if (S_ISREG(status.st_mode)) {
    // Clears O_NONBLOCK alone; other status flags, such as O_APPEND, stay as opened.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
  }
  if (kind == WritableKind::kRegularFileOrCharacter && S_ISCHR(status.st_mode)) return descriptor;
  *cause = not_regular(status.st_mode);
  // A FIFO that has a reader gets this far, since opening it succeeds.
  close(descriptor);
  return -1;
}

bool can_open_writable_file(const std::string& path, WritableKind kind, std::string* cause) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0) {
    const bool taken = S_ISREG(status.st_mode) ||
                       (kind == WritableKind::kRegularFileOrCharacter && S_ISCHR(status.st_mode));
    if (!taken) {
      *cause = not_regular(status.st_mode);
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
      *cause = std::strerror(errno);
      return false;
    }
    return true;
  }
  // A missing parent folder also gives ENOENT; the access() call below catches it.
  if (errno != ENOENT) {
    *cause = std::strerror(errno);
    return false;
  }
  // A bare name such as "mix.wav" has no parent part, so the current folder is checked.
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *cause = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace halvo_ref
