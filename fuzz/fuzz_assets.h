// Small real sound files for the fuzzer, written once per process into a fresh folder.
#pragma once

#include <string>

namespace fuzz {

// Writes the files into a new temporary folder and returns it, or "" on failure.
std::string write_assets();

// The names written, for the fuzzer to pick from.
inline constexpr const char* kAssetNames[] = {"mono.wav", "stereo.wav", "field.wav"};

}  // namespace fuzz
