/*
 * Compares a file named in a capture with the one of that name under the asset folder, by size and
 * then by content hash. A recorded file the capture could not read, or a name that would leave the
 * folder, returns as unchecked before the disk is looked at. Otherwise the facts found on disk
 * decide between missing, changed and same, and the first two carry a problem line.
 */
#include "asset_check.h"

#include <cstring>

#include "call_text.h"
#include "file_facts.h"

namespace halvo_replay {

namespace {

// An absolute name, or one with a ".." component, is the engine's to refuse: never looked up.
bool leaves_folder(const std::string& name) {
  // An empty name counts as leaving too, since the path would be the folder itself.
  if (name.empty() || name[0] == '/') return true;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('/', start);
    // Whole components are compared: "a/../b" is caught at its second part, while "..a/b" passes.
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

AssetCheck check_asset(const std::string& asset_dir, const halvo_capture::FileFacts& recorded) {
  AssetCheck check;
  if (!recorded.readable || leaves_folder(recorded.name)) return check;
  const std::string path = (asset_dir.empty() ? std::string(".") : asset_dir) + "/" + recorded.name;
  const halvo_capture::FileFacts found = halvo_capture::file_facts(path);
  if (!found.readable) {
    check.state = AssetState::kMissing;
    check.problem = "asset " + recorded.name + " is missing from " +
                    (asset_dir.empty() ? "." : asset_dir) + " (" + std::strerror(found.error) + ")";
  } else if (found.size != recorded.size ||
             std::memcmp(found.hash, recorded.hash, sizeof found.hash) != 0) {
    check.state = AssetState::kChanged;
    check.problem =
        "asset " + recorded.name + " differs from the captured one (" + std::to_string(found.size) +
        " bytes, xxh3-128 " + halvo_capture::hash_text(found.hash) + "; captured " +
        std::to_string(recorded.size) + " bytes, " + halvo_capture::hash_text(recorded.hash) + ")";
  } else {
    check.state = AssetState::kSame;
  }
  return check;
}

}  // namespace halvo_replay
