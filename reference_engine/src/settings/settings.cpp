// The one table of the engine's environment variables: the code that reads them, halvo-info and
// the README all follow it.
#include "engine_api.h"

// HALVO_REF_DEFAULT_HRTF_PATH, the HRTF binaural rendering loads unless HALVO_HRTF names
// another, is found at configure time (reference_engine/CMakeLists.txt).

namespace {

constexpr HalvoRefSetting kSettings[] = {
    {"HALVO_OUTPUT_WAV", "unset: the mix is discarded",
     "WAV file that receives the mix (relative to the current directory)"},
    {"HALVO_OUTPUT_WAV_FORMAT", "float", "float (32-bit float WAV) or pcm16 (clipped)"},
    {"HALVO_OUTPUT_PULSE", "unset: no live output",
     "play the mix live on the sound server: 1 or default for its default sink, or a sink name"},
    {"HALVO_FRAMES_PER_SECOND", "60",
     "updates per second, 1..1000; each update renders round(48000 / fps) samples"},
    {"HALVO_MAX_SOUND_MB", "256", "cap on one decoded sound file, 1..65536 MiB"},
    {"HALVO_LOG_LEVEL", "0",
     "value updateTeskLogLevel() stores in gHalvoLogLevel; 2 or more also shows debug lines"},
    {"HALVO_LOG_FILE", "unset: stderr only",
     "file that also receives every log line, in logcat's format with a timestamp (appended)"},
    {"HALVO_RENDER", "binaural", "binaural (through the HRTF) or stereo (constant-power pan)"},
    {"HALVO_HRTF", HALVO_REF_DEFAULT_HRTF_PATH, "SOFA file of the HRTF for binaural rendering"},
};

constexpr int32_t kSettingCount = static_cast<int32_t>(sizeof(kSettings) / sizeof(kSettings[0]));

}  // namespace

int32_t halvo_ref_setting_count(void) { return kSettingCount; }

const HalvoRefSetting* halvo_ref_setting(int32_t index) {
  return index >= 0 && index < kSettingCount ? &kSettings[index] : nullptr;
}
