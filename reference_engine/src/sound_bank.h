// The world client's decoded files, cached by name. Sources hold shared references to the
// samples, so unloading a name frees its samples once the last source using them goes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sound_data.h"

namespace halvo_ref {

class SoundBank {
 public:
  // The cached samples of `name`, decoding and caching them first if needed.
  int32_t load(const char* name, std::shared_ptr<const SoundData>* out);
  // Drops `name` from the cache; HALVO_REF_ERR_UNKNOWN_FILE if it is not loaded.
  int32_t unload(const char* name);

 private:
  std::map<std::string, std::shared_ptr<const SoundData>> files_;
};

}  // namespace halvo_ref
