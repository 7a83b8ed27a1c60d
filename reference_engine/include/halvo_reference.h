// Codes and constants of the host reference engine (the libhalvo.so built from reference_engine/).
// A program that drives the engine, directly or through libhalvo_client, can use these names for
// the values it passes and the results it gets, and print a result's name and meaning and the
// engine's settings. C and C++.
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define HALVO_REF_API __attribute__((visibility("default")))
#else
#define HALVO_REF_API
#endif

// ---- Results: 0 is success; every failure is one of these negative codes. ----
#define HALVO_REF_OK 0
#define HALVO_REF_ERR_UNKNOWN_FILE (-101)      // no such file under the asset root, or not loaded
#define HALVO_REF_ERR_UNSUPPORTED_FILE (-102)  // unreadable, empty, or wrong channel count
#define HALVO_REF_ERR_REFUSED_NAME (-103)      // empty, absolute, or with a ".." component
#define HALVO_REF_ERR_UNKNOWN_ID (-104)        // no source has this id
#define HALVO_REF_ERR_WRONG_KIND (-105)        // the source is not of the kind the call needs
#define HALVO_REF_ERR_BAD_PARAMETER (-106)     // null pointer, NaN/infinity, out-of-range value
#define HALVO_REF_ERR_NOT_INITIALISED (-107)   // update() before a successful init(0)
#define HALVO_REF_ERR_JNI (-108)               // the Java object's toString() failed
#define HALVO_REF_ERR_OUTPUT (-109)            // the recording could not be written (update())
#define HALVO_REF_ERR_OUT_OF_MEMORY (-110)     // the operation could not allocate what it needs

// ---- Version and timing. ----
#define HALVO_REF_VERSION_MAJOR 1
#define HALVO_REF_VERSION_MINOR 0
#define HALVO_REF_SAMPLE_RATE 48000
#define HALVO_REF_DEFAULT_FRAMES_PER_SECOND 60

// ---- Sound files. ----
#define HALVO_REF_MIN_FILE_SAMPLE_RATE 8000  // files at rates outside this range are refused
#define HALVO_REF_MAX_FILE_SAMPLE_RATE 384000
#define HALVO_REF_DEFAULT_MAX_SOUND_MB 256  // HALVO_MAX_SOUND_MB: cap on one decoded file

// ---- Distance roll-off models (setSoundObjectDistanceRolloffModel). ----
#define HALVO_REF_ROLLOFF_LOGARITHMIC 0  // min/d between min and max distance, held beyond
#define HALVO_REF_ROLLOFF_LINEAR 1       // 1 at min distance, falling linearly to 0 at max
#define HALVO_REF_ROLLOFF_NONE 2         // no distance attenuation

// ---- Surface materials (setRoomProperties). ----
#define HALVO_REF_MATERIAL_TRANSPARENT 0
#define HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES 1
#define HALVO_REF_MATERIAL_BRICK_BARE 2
#define HALVO_REF_MATERIAL_BRICK_PAINTED 3
#define HALVO_REF_MATERIAL_CONCRETE_BLOCK_COARSE 4
#define HALVO_REF_MATERIAL_CONCRETE_BLOCK_PAINTED 5
#define HALVO_REF_MATERIAL_CURTAIN_HEAVY 6
#define HALVO_REF_MATERIAL_FIBERGLASS_INSULATION 7
#define HALVO_REF_MATERIAL_GLASS_THIN 8
#define HALVO_REF_MATERIAL_GLASS_THICK 9
#define HALVO_REF_MATERIAL_GRASS 10
#define HALVO_REF_MATERIAL_LINOLEUM_ON_CONCRETE 11
#define HALVO_REF_MATERIAL_MARBLE 12
#define HALVO_REF_MATERIAL_METAL 13
#define HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE 14
#define HALVO_REF_MATERIAL_PLASTER_ROUGH 15
#define HALVO_REF_MATERIAL_PLASTER_SMOOTH 16
#define HALVO_REF_MATERIAL_PLYWOOD_PANEL 17
#define HALVO_REF_MATERIAL_POLISHED_CONCRETE_OR_TILE 18
#define HALVO_REF_MATERIAL_SHEETROCK 19
#define HALVO_REF_MATERIAL_WATER_OR_ICE_SURFACE 20
#define HALVO_REF_MATERIAL_WOOD_CEILING 21
#define HALVO_REF_MATERIAL_WOOD_PANEL 22
#define HALVO_REF_MATERIAL_COUNT 23

#ifdef __cplusplus
extern "C" {
#endif

// ---- Results by name: for log lines and messages a person can act on. ----
// The code's macro name ("HALVO_REF_ERR_UNKNOWN_FILE"; 0 is "HALVO_REF_OK"), or "unknown code"
// for a value that is none of the codes above. Never NULL.
HALVO_REF_API const char* halvo_ref_error_name(int32_t code);
// What the code means in one short phrase ("no such file under the asset root, or the name is
// not loaded"), or "not a result code of this engine". Never NULL.
HALVO_REF_API const char* halvo_ref_error_meaning(int32_t code);

// ---- The engine's settings: the environment variables it reads, with their defaults. ----
typedef struct HalvoRefSetting {
  const char* name;           // the environment variable, e.g. "HALVO_OUTPUT_WAV"
  const char* default_value;  // what applies when it is unset, in words where there is no value
  const char* meaning;        // what it sets, in one line
} HalvoRefSetting;

HALVO_REF_API int32_t halvo_ref_setting_count(void);
// Setting `index` (0 .. count - 1), or NULL outside that range.
HALVO_REF_API const HalvoRefSetting* halvo_ref_setting(int32_t index);
// Setting `index`'s value as the engine reads it now: the environment's text (an empty text is
// a value), or NULL when the variable is unset (its default applies) or `index` is outside the
// range. The text is the environment's own, valid until the environment changes.
HALVO_REF_API const char* halvo_ref_setting_value(int32_t index);

// ---- What init would judge: the settings checked by init's own checks, without a context. ----
#define HALVO_REF_VERDICT_OK 0       // init takes it
#define HALVO_REF_VERDICT_WARNING 1  // init goes on, with a line: ignored, or done without
#define HALVO_REF_VERDICT_FAILS 2    // init(0) fails for it

typedef struct HalvoRefVerdict {
  // The variable judged ("HALVO_HRTF"), or a HALVO_* variable that is no setting.
  const char* subject;
  int32_t level;  // one of the HALVO_REF_VERDICT_* values
  // The engine's reason, as init logs it (after "init: "), e.g. "HALVO_MAX_SOUND_MB=0:
  // expected an integer from 1 to 65536"; for an accepted setting, what init will do with it.
  const char* reason;
} HalvoRefVerdict;

// Called once per verdict; the verdict and its texts are valid during the call only.
typedef void (*HalvoRefVerdictCallback)(const HalvoRefVerdict* verdict, void* user);

// Judges the environment's settings now as a world client's init(0) would, with the same
// checks, and hands each verdict to `callback` (which may be NULL): every setting that is set,
// every unknown HALVO_* variable, the HRTF binaural rendering would use (read and designed as
// init does, which can take a second), the log file and the WAV (judged without opening or
// creating them), and, when HALVO_OUTPUT_PULSE asks for live output, whether the sound server
// answers within HALVO_REF_PROBE_DEADLINE_MS and which sinks it has (no stream is opened).
// Returns 1 if init(0) would succeed, 0 if it would fail. Creates no world client.
HALVO_REF_API int32_t halvo_ref_check_settings(HalvoRefVerdictCallback callback, void* user);
#define HALVO_REF_PROBE_DEADLINE_MS 3000
// ---- The HRTF set binaural mode renders with (HALVO_HRTF). ----
typedef struct HalvoRefHrtfInfo {
  int32_t directions;          // measured directions read from the file
  int32_t taps;                // samples per response at 48 kHz, the file's delays included
  float lowest_elevation_deg;  // the lowest and highest elevation measured, degrees
  float highest_elevation_deg;
  // 1: every direction lies within 10 degrees of the horizontal plane. init says so in one
  // line, and renders a source above or below the plane with the set's responses at its
  // lateral angle (its interaural cues), without elevation cues.
  int32_t horizontal_only;
} HalvoRefHrtfInfo;

// Reads the SOFA file `path` with the checks init makes (the design of the decoder aside) and
// describes the set in *info. Returns HALVO_REF_OK; HALVO_REF_ERR_UNSUPPORTED_FILE for a file
// init would refuse, with the reason init logs copied into `reason` (reason_size bytes at
// most, always terminated; NULL or 0 for none); HALVO_REF_ERR_OUT_OF_MEMORY; or
// HALVO_REF_ERR_BAD_PARAMETER for a null path or info. Reads the file each call.
HALVO_REF_API int32_t halvo_ref_read_hrtf(const char* path, HalvoRefHrtfInfo* info, char* reason,
                                          int32_t reason_size);

#ifdef __cplusplus
}  // extern "C"
#endif
