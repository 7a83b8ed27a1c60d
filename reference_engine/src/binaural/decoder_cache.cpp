#include "decoder_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>

namespace halvo_ref {
namespace {

// The file `path` names now: its canonical path (the same relative name in another directory
// is another file, a link is its target), and its identity, size and modification time (a file
// replaced or rewritten since it was designed is read again).
bool file_key(const std::string& path, std::string* canonical, std::string* key,
              std::string* error) {
  char* resolved = realpath(path.c_str(), nullptr);
  struct stat status;
  if (resolved == nullptr || stat(resolved, &status) != 0) {
    *error = std::string("cannot open: ") + std::strerror(errno);
    std::free(resolved);
    return false;
  }
  *canonical = resolved;
  std::free(resolved);
  *key = *canonical + '\n' + std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) +
         ':' + std::to_string(status.st_size) + ':' + std::to_string(status.st_mtim.tv_sec) + '.' +
         std::to_string(status.st_mtim.tv_nsec);
  return true;
}

}  // namespace

std::shared_ptr<const DecoderFilters> decoder_filters_for(const std::string& path,
                                                          std::string* error) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const DecoderFilters>> designs;
  std::lock_guard<std::mutex> lock(mutex);
  try {
    std::string canonical, key;
    if (!file_key(path, &canonical, &key, error)) return nullptr;
    auto found = designs.find(key);
    if (found != designs.end()) return found->second;
    HrtfSet set;
    if (!load_hrtf_set(canonical, &set, error)) return nullptr;
    auto filters = std::make_shared<DecoderFilters>();
    if (!design_decoder_filters(set, filters.get(), error)) return nullptr;
    designs.emplace(key, filters);
    return filters;
  } catch (const std::exception& e) {
    *error = std::string("cannot design the decoder: ") + e.what();
    return nullptr;
  }
}

}  // namespace halvo_ref
