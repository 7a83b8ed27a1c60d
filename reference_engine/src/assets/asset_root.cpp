/*
 * Holds one mutex-guarded root folder for the process and joins checked sound names to it, judging
 * them by their text without touching the file system.
 */
#include "asset_root.h"

#include <filesystem>
#include <mutex>

#include "engine_api.h"

namespace halvo_ref {
namespace {

std::mutex root_mutex;
std::string& root_storage() {
  static std::string root;  // empty: the current directory at lookup time
  return root;
}

// Compares whole components between slashes: "a/../b" yields "a", then "..", and is refused, while
// "a..b" passes as one component.
bool has_parent_component(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void set_asset_root(std::string root) {
  std::lock_guard<std::mutex> lock(root_mutex);
  root_storage() = std::move(root);
}

std::string asset_root() {
  std::lock_guard<std::mutex> lock(root_mutex);
  return root_storage();
}

int32_t resolve_asset(const char* name, std::string* path) {
  if (name == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
  const std::string text(name);
  if (text.empty() || text.front() == '/' || has_parent_component(text)) {
    return HALVO_REF_ERR_REFUSED_NAME;
  }
  // Works on a copy taken under the lock, so a concurrent set_asset_root cannot change it during
  // the join.
  const std::string root = asset_root();
  *path = root.empty() ? text : (std::filesystem::path(root) / text).string();
  return HALVO_REF_OK;
}

}  // namespace halvo_ref
