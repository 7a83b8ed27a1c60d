// The folder the engine takes sound files from. The shipped assets are used in place; a user's
// own object file from elsewhere joins links to them in a fresh folder of this run's own under
// the temporary directory (the engine opens plain names under one root only), which
// StagedAssets removes when the run ends.
#pragma once

#include <string>

namespace orbit_demo {

struct AssetFolder {
  std::string root;         // absolute
  std::string object_name;  // the object file's name under root
  std::string staging;      // the folder of links this run made, or empty
};

// object_file is a name under asset_dir, or else (when the user named it) the path of a
// readable file, which is linked into a new staging folder beside links to every file of
// asset_dir. False, with *error naming the folder or the file at fault, if asset_dir is not a
// folder or the object is neither; the *_given flags say which of them the user chose, so the
// line blames only what the user did.
bool choose_asset_folder(const std::string& asset_dir, bool asset_option_given,
                         const std::string& object_file, bool object_given, AssetFolder* folder,
                         std::string* error);

// Removes the staging folder (its links, not what they point to) when it goes out of scope.
class StagedAssets {
 public:
  explicit StagedAssets(const AssetFolder& folder) : staging_(folder.staging) {}
  ~StagedAssets();
  StagedAssets(const StagedAssets&) = delete;
  StagedAssets& operator=(const StagedAssets&) = delete;

 private:
  std::string staging_;
};

}  // namespace orbit_demo
