/*
 * Designs the binaural filters of an HRTF file once per path and shares the same read-only result
 * with later callers.
 */
#include "binaural_filter_cache.h"

#include <exception>
#include <map>
#include <mutex>

namespace halvo_ref {

std::shared_ptr<const BinauralFilters> binaural_filters_for(const std::string& path,
                                                            std::string* error) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const BinauralFilters>> designs;
  // Held during loading and design too, so two threads asking for one path cannot both design it;
  // requests for other paths wait as well.
  std::lock_guard<std::mutex> lock(mutex);
  try {
    auto found = designs.find(path);
    if (found != designs.end()) return found->second;
    HrtfSet set;
    // A failure is not stored, so the next call tries again.
    if (!load_hrtf_set(path, &set, error)) return nullptr;
    auto filters = std::make_shared<BinauralFilters>();
    if (!design_binaural_filters(set, filters.get(), error)) return nullptr;
    designs.emplace(path, filters);
    return filters;
  } catch (const std::exception& e) {
    *error = std::string("cannot design the decoder: ") + e.what();
    return nullptr;
  }
}

}  // namespace halvo_ref
