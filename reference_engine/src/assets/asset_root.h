// Where sound files are looked up: one folder for the whole process, set by
// NativeAssetLoader::InitFromJava. Names are resolved strictly inside it.
#pragma once

#include <cstdint>
#include <string>

namespace halvo_ref {

void set_asset_root(std::string root);
std::string asset_root();

// The path of `name` under the asset root in *path, or HALVO_REF_ERR_REFUSED_NAME for an empty
// or absolute name or one with a ".." component (such a name is never opened).
int32_t resolve_asset(const char* name, std::string* path);

}  // namespace halvo_ref
