// This interface's own version, independent of the engine's. No gate, context or engine.

#include "frame/log.h"
#include "vexa_audio.h"

// The one statement of the version; the string is spelt from the two numbers.
static constexpr vexa_audio_version kVersion = {1, 0};
static_assert(kVersion.major >= 0 && kVersion.major <= 9 && kVersion.minor >= 0 &&
                  kVersion.minor <= 9,
              "the version string holds one digit per number");
static constexpr char kVersionString[] = {static_cast<char>('0' + kVersion.major), '.',
                                          static_cast<char>('0' + kVersion.minor), '\0'};

extern "C" void vexa_audio_get_version(vexa_audio_version* version) {
  // Tolerate a null record rather than crash: there is nothing to store into.
  if (version != nullptr) {
    version->major = kVersion.major;
    version->minor = kVersion.minor;
  }
  vexa::frame::info("vexa_audio_get_version version.major = [%d],version.minor = [%d] \n",
                    kVersion.major, kVersion.minor);
}

extern "C" const char* vexa_audio_get_version_string() {
  vexa::frame::info("vexa_audio_get_version_string version = [%s]\n", kVersionString);
  return kVersionString;
}
