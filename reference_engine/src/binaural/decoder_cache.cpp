#include "decoder_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

// With a symmetric head: output 0 gathers the channels even under the left/right mirror,
// output 1 the odd ones (left = even + odd, right = even - odd). Otherwise outputs 0 and 1 are
// the ears.
std::vector<ConvolutionFilter> filter_matrix(const DecoderFilters& filters) {
  std::vector<ConvolutionFilter> matrix;
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    const size_t first = static_cast<size_t>(c) * static_cast<size_t>(filters.length);
    const float* left = filters.left.data() + first;
    const float* right = filters.right.data() + first;
    if (filters.symmetric) {
      matrix.push_back({c, odd_under_left_right_mirror(c) ? 1 : 0, left});
    } else {
      matrix.push_back({c, 0, left});
      matrix.push_back({c, 1, right});
    }
  }
  return matrix;
}

// One file version's decoder, as long as some world client holds it.
struct Entry {
  std::weak_ptr<const DecoderFilters> filters;
  std::map<int, std::weak_ptr<const PartitionedFilters>> spectra;  // by partition size
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, Entry> entries;  // by file_key()

  // Forgets what no world client holds any more.
  void prune() {
    for (auto entry = entries.begin(); entry != entries.end();) {
      auto& spectra = entry->second.spectra;
      for (auto cut = spectra.begin(); cut != spectra.end();) {
        cut = cut->second.expired() ? spectra.erase(cut) : std::next(cut);
      }
      entry = entry->second.filters.expired() ? entries.erase(entry) : std::next(entry);
    }
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

bool shared_decoder_for(const std::string& path, int block, SharedDecoder* out,
                        std::string* error) {
  Registry& cache = registry();
  std::lock_guard<std::mutex> lock(cache.mutex);
  try {
    cache.prune();
    std::string canonical, key;
    if (!file_key(path, &canonical, &key, error)) return false;
    Entry& entry = cache.entries[key];
    SharedDecoder found{entry.filters.lock(), nullptr};
    if (!found.filters) {
      HrtfSet set;
      auto filters = std::make_shared<DecoderFilters>();
      if (!load_hrtf_set(canonical, &set, error) ||
          !design_decoder_filters(set, filters.get(), error)) {
        cache.entries.erase(key);
        return false;
      }
      found.filters = std::move(filters);
      entry.filters = found.filters;
    }
    const int partition = PartitionedConvolver::partition_for(block);
    std::weak_ptr<const PartitionedFilters>& cut = entry.spectra[partition];
    found.spectra = cut.lock();
    if (!found.spectra) {
      found.spectra = std::make_shared<PartitionedFilters>(partition, found.filters->length,
                                                           filter_matrix(*found.filters));
      cut = found.spectra;
    }
    *out = std::move(found);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("cannot design the decoder: ") + e.what();
    cache.prune();
    return false;
  }
}

size_t shared_decoder_designs() {
  Registry& cache = registry();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.prune();
  return cache.entries.size();
}

}  // namespace halvo_ref
