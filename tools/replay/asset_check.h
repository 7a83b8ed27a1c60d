// Whether a file the capture recorded is in the replay's asset folder as it was: same size and
// same XXH3-128 content hash.
#pragma once

#include <string>

#include "events.h"

namespace halvo_replay {

enum class AssetState {
  kSame,
  kMissing,
  kChanged,
  kUnchecked,  // the capture could not read it, or the name leaves the asset folder
};

struct AssetCheck {
  AssetState state = AssetState::kUnchecked;
  std::string problem;  // for kMissing and kChanged: one line naming the file
};

AssetCheck check_asset(const std::string& asset_dir, const halvo_capture::FileFacts& recorded);

}  // namespace halvo_replay
