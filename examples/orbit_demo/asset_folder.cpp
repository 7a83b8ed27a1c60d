/*
 * Settles which folder sounds are opened from and under what name the object's sound is found
 * there. A relative name that exists in the asset folder keeps that folder as the root, with
 * staging left empty. A file from elsewhere makes a temporary folder of symbolic links the root,
 * and the destructor of StagedAssets deletes that folder, so it must outlive every use of the
 * root.
 */
#include "asset_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orbit_demo {

namespace fs = std::filesystem;

bool choose_asset_folder(const std::string& asset_dir, bool asset_option_given,
                         const std::string& object_file, bool object_given, AssetFolder* folder,
                         std::string* error) {
  std::error_code failure;
  const fs::path assets = fs::absolute(asset_dir, failure);
  // The folder first: the scene's other sounds come from it whatever --object names.
  const fs::file_status kind = fs::status(assets, failure);
  if (!fs::is_directory(kind)) {
    *error = "the asset folder " + assets.string() +
             (fs::exists(kind) ? ": not a folder" : ": no such folder") +
             (asset_option_given ? "" : " (name the folder of sounds with --assets DIR)");
    return false;
  }
  // Joining an absolute path with / drops the left side: /sounds joined with /home/a.wav is
  // /home/a.wav, which without the relative test would pass as a name under the folder.
  if (fs::path(object_file).is_relative() && fs::is_regular_file(assets / object_file, failure)) {
    *folder = {assets.string(), object_file, {}};
    return true;
  }
  if (!object_given) {
    *error = "the asset folder " + assets.string() + " has no " + object_file;
    return false;
  }
  const fs::path object = fs::absolute(object_file, failure);
  if (fs::is_directory(object, failure)) {
    *error = "--object " + object_file + ": a folder, not a sound file";
    return false;
  }
  if (!fs::is_regular_file(object, failure)) {
    *error = "--object " + object_file + ": no such file here nor under " + assets.string();
    return false;
  }
  // A folder no one else has: nothing of the user's is ever replaced or removed.
  const fs::path temporary = fs::temp_directory_path(failure);
  std::string pattern = (temporary / "orbit_demo_assets.XXXXXX").string();
  if (failure || ::mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot make a folder for the asset links under " + temporary.string() + ": " +
             (failure ? failure.message() : std::string(std::strerror(errno)));
    return false;
  }
  const fs::path staging = pattern;
  // Set before any link is made, so the folder is still named if a later step returns false.
  folder->staging = staging.string();
  for (const fs::directory_entry& entry : fs::directory_iterator(assets, failure)) {
    fs::create_symlink(entry.path(), staging / entry.path().filename(), failure);
  }
  const fs::path name = object.filename();
  // A link cannot be made over an existing name, so an asset named like the object gives way. Only
  // its link goes, and removing an absent name is no error.
  fs::remove(staging / name, failure);
  fs::create_symlink(object, staging / name, failure);
  if (failure) {
    *error = "cannot prepare the asset folder " + staging.string() + ": " + failure.message();
    return false;
  }
  folder->root = staging.string();
  folder->object_name = name.string();
  return true;
}

StagedAssets::~StagedAssets() {
  if (staging_.empty()) return;
  std::error_code failure;
  fs::remove_all(staging_, failure);  // links only: remove_all does not follow them
}

}  // namespace orbit_demo
