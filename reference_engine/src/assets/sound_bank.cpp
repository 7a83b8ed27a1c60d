/*
 * Serves sounds by name, checking the name first, then the cache, and decoding only on a miss.
 */
#include "sound_bank.h"

#include "asset_root.h"
#include "engine_api.h"
#include "sound_decoder.h"

namespace halvo_ref {

int32_t SoundBank::load(const char* name, std::shared_ptr<const SoundData>* out) {
  std::string path;
  const int32_t resolved = resolve_asset(name, &path);
  if (resolved != HALVO_REF_OK) return resolved;
  // Keyed by the name as given, so an entry cached before the asset root changed is still
  // returned.
  const auto cached = files_.find(name);
  if (cached != files_.end()) {
    *out = cached->second;
    return HALVO_REF_OK;
  }
  std::shared_ptr<const SoundData> data;
  const int32_t decoded = decode_sound_file(path, max_bytes_, &data);
  // A failure caches nothing, so the next load tries again.
  if (decoded != HALVO_REF_OK) return decoded;
  files_.emplace(name, data);
  *out = std::move(data);
  return HALVO_REF_OK;
}

int32_t SoundBank::unload(const char* name) {
  if (name == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
  return files_.erase(name) ? HALVO_REF_OK : HALVO_REF_ERR_UNKNOWN_FILE;
}

}  // namespace halvo_ref
