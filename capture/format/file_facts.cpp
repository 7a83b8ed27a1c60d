/*
 * Opens a named file, hashes it in blocks as it is read, and returns either its size and hash or
 * an errno value.
 */
#include "file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <xxhash.h>

namespace halvo_capture {

FileFacts file_facts(const std::string& name) {
  FileFacts facts;
  facts.name = name;
  // O_NONBLOCK: a name that is a pipe must not hold the writer.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  // Anything opened that is not a regular file ends up as EINVAL, without being read.
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    facts.error = fd < 0 ? errno : EISDIR;
    if (fd >= 0 && fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) facts.error = EINVAL;
    if (fd >= 0) close(fd);
    return facts;
  }
  XXH3_state_t* state = XXH3_createState();
  XXH3_128bits_reset(state);
  char block[1 << 16];
  ssize_t got;
  uint64_t size = 0;
  while ((got = read(fd, block, sizeof block)) > 0) {
    XXH3_128bits_update(state, block, static_cast<size_t>(got));
    // Counted from the bytes read, not taken from fstat, so size and hash describe the same
    // content.
    size += static_cast<uint64_t>(got);
  }
  // Saved before close(), which may change errno.
  const int error = got < 0 ? errno : 0;
  close(fd);
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state));
  XXH3_freeState(state);
  // A read that fails midway reports only the error, never a partial size or hash.
  if (error != 0) {
    facts.error = error;
    return facts;
  }
  facts.readable = true;
  facts.size = size;
  static_assert(sizeof canonical.digest == sizeof facts.hash);
  for (size_t i = 0; i < sizeof facts.hash; ++i) facts.hash[i] = canonical.digest[i];
  return facts;
}

}  // namespace halvo_capture
