/*
 * Decides by trial whether a path can take the output: stat rules out whatever is not a regular
 * file, then a real open for writing, closed at once, lets the system judge permissions and
 * folders.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orbit_demo {
namespace {

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

bool check_output_file(const std::string& path, std::string* error) {
  struct stat status;
  // A stat that fails for whatever reason counts as absent; the open below then reports the cause,
  // such as a missing parent folder.
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    *error = "the WAV " + path + " is " + kind_of(status.st_mode) +
             ", not a regular file: the demo writes its mix there and reads it back";
    return false;
  }
  // Non-blocking, and never truncating what is there: only whether it opens is asked.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_NONBLOCK | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL), 0644);
  if (fd < 0) {
    *error = "cannot write the WAV " + path + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  // O_EXCL made the open fail if something had appeared since the stat, so the file removed here
  // is the probe's own.
  if (!exists) ::unlink(path.c_str());
  return true;
}

}  // namespace orbit_demo
