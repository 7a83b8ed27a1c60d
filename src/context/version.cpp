// This interface's own version, independent of the engine's. No gate, context or engine.

#include "frame/log.h"
#include "vexa_audio.h"

extern "C" void vexa_audio_get_version(vexa_audio_version* version) {
  // Tolerate a null record rather than crash: there is nothing to store into.
  if (version != nullptr) {
    version->major = 1;
    version->minor = 0;
  }
  vexa::frame::info("vexa_audio_get_version version.major = [%d],version.minor = [%d] \n", 1, 0);
}

extern "C" const char* vexa_audio_get_version_string() {
  vexa::frame::info("vexa_audio_get_version_string version = [%s]\n", "1.0");
  return "1.0";
}
