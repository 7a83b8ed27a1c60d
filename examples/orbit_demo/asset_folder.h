// The folder the engine takes sound files from. The shipped assets are used in place; a user's
// own object file from elsewhere joins links to them in a folder of its own, since the engine
// opens plain names under one root only.
#pragma once

#include <string>

namespace orbit_demo {

struct AssetFolder {
  std::string root;         // absolute
  std::string object_name;  // the object file's name under root
};

// object_file is a name under asset_dir, or else the path of a readable file, which is linked
// into staging_dir beside links to every file of asset_dir. False, with *error set, if neither.
bool choose_asset_folder(const std::string& asset_dir, const std::string& object_file,
                         const std::string& staging_dir, AssetFolder* folder, std::string* error);

}  // namespace orbit_demo
