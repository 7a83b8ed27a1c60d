// The world client's decoded files, cached by name. Sources hold shared references to the
// samples, so unloading a name frees its samples once the last source using them goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "halvo_reference.h"
#include "sound_data.h"

namespace halvo_ref {

class SoundBank {
 public:
  // The cap on one decoded file, in bytes (HALVO_MAX_SOUND_MB).
  void set_max_bytes(size_t max_bytes) { max_bytes_ = max_bytes; }
  // The cached samples of `name`, decoding and caching them first if needed.
  int32_t load(const char* name, std::shared_ptr<const SoundData>* out);
  // Drops `name` from the cache; HALVO_REF_ERR_UNKNOWN_FILE if it is not loaded.
  int32_t unload(const char* name);

 private:
  std::map<std::string, std::shared_ptr<const SoundData>> files_;
  size_t max_bytes_ = size_t{HALVO_REF_DEFAULT_MAX_SOUND_MB} << 20;
};

}  // namespace halvo_ref
