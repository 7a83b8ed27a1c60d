/*
 * libhalvo_client: the flat C interface through which native Android code drives the Halvo
 * spatial audio engine.
 *
 * Every function below (except the version queries and vexa_audio_set_head_pose) follows one
 * call frame:
 *   1. with the engine's log level at 2 or more, write an entry trace (priority 3);
 *   2. check the arguments in the order given here; the first failed check writes one
 *      failure line (priority 6, whatever the level) and returns the invalid-arguments
 *      result without reaching the engine or writing any out location;
 *   3. forward to one operation of the engine's world client;
 *   4. with the level (read again) at 2 or more, write an exit trace;
 *   5. return the engine's result unchanged.
 * All lines carry the tag "Halvo:VEXA_Audio". The library keeps no state, allocates nothing
 * and catches nothing; concurrency guarantees are the engine's.
 *
 * A context is the engine's world client itself. Sound identifiers are issued by the engine;
 * every function that takes one refuses negative values and forwards all others. Floats reach
 * the engine bit for bit; range checks are plain ordered comparisons, so NaN passes them.
 */
#ifndef VEXA_AUDIO_H
#define VEXA_AUDIO_H

#include <stdint.h>

#include <jni.h>

#if defined(VEXA_AUDIO_BUILDING_LIBRARY)
#define VEXA_AUDIO_API __attribute__((visibility("default")))
#else
#define VEXA_AUDIO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Shared types ------------------------------------------------------------------------ */

/* Opaque handle: the engine's world client. */
typedef struct vexa_audio_context_ vexa_audio_context_;

typedef struct vexa_audio_vec3f {
  float x;
  float y;
  float z;
} vexa_audio_vec3f;

/* Vector part first, scalar last. */
typedef struct vexa_audio_quatf {
  float qx;
  float qy;
  float qz;
  float qw;
} vexa_audio_quatf;

/* Never read by this library (see vexa_audio_set_head_pose). */
typedef struct vexa_audio_mat4f {
  float m[4][4];
} vexa_audio_mat4f;

typedef struct vexa_audio_version {
  int32_t major;
  int32_t minor;
} vexa_audio_version;

/* Only 0 is supported. */
typedef int32_t vexa_audio_rendering_mode;

/* ---- Status codes ------------------------------------------------------------------------ */

#define VEXA_OK 0
#define VEXA_ERR_INVALID_ARGS (-3)
#define VEXA_ERR_NOT_SUPPORTED (-7)
/* vexa_audio_preload_soundfile and vexa_audio_is_sound_playing return 1, not -3, when they
 * refuse their arguments. Any other result is the engine's own. */

/* ---- Context lifecycle and version ------------------------------------------------------- */

/* Prepares the engine's asset loader from env/java_object, creates and initialises a world
 * client, logs the engine version and refreshes the engine's log level. reserved is never
 * read. Returns the new context, or NULL if rendering_mode is not 0 or the engine fails. */
VEXA_AUDIO_API vexa_audio_context_* vexa_audio_create(JNIEnv* env, jobject java_object,
                                                      int32_t reserved,
                                                      vexa_audio_rendering_mode rendering_mode);

/* Deletes the world client held in *context and clears *context. -3 if context or *context
 * is NULL; otherwise 0. */
VEXA_AUDIO_API int32_t vexa_audio_destroy(vexa_audio_context_** context);

/* Stores this interface's version, 1.0. A NULL version is ignored. */
VEXA_AUDIO_API void vexa_audio_get_version(vexa_audio_version* version);

/* The constant string "1.0"; never modify or free it. */
VEXA_AUDIO_API const char* vexa_audio_get_version_string(void);

/* ---- Engine run control ------------------------------------------------------------------ */

/* Forward update / pause / resume; -3 for a NULL context ("Invalid vexa handle passed" for
 * update). */
VEXA_AUDIO_API int32_t vexa_audio_update(vexa_audio_context_* context);
VEXA_AUDIO_API int32_t vexa_audio_pause(vexa_audio_context_* context);
VEXA_AUDIO_API int32_t vexa_audio_resume(vexa_audio_context_* context);

/* Stores the engine's rendering delay, bit for bit, and returns 0; -3 for a NULL context or
 * a NULL rendering_delay. */
VEXA_AUDIO_API int32_t vexa_audio_get_rendering_delay(vexa_audio_context_* context,
                                                      int32_t* rendering_delay);

/* ---- Sound files and source creation ----------------------------------------------------- */

/* Forwards preloadSoundfile; 1 (not -3) for a NULL context or filename. */
VEXA_AUDIO_API int32_t vexa_audio_preload_soundfile(vexa_audio_context_* context,
                                                    const char* filename);

/* Forwards unloadSoundfile and returns 0 whatever the engine says; -3 for NULL arguments. */
VEXA_AUDIO_API int32_t vexa_audio_unload_soundfile(vexa_audio_context_* context,
                                                   const char* filename);

/* Each returns the engine's new sound identifier (or its error); -3 for NULL arguments. */
VEXA_AUDIO_API int32_t vexa_audio_create_sound_object(vexa_audio_context_* context,
                                                      const char* filename);
VEXA_AUDIO_API int32_t vexa_audio_create_soundfield(vexa_audio_context_* context,
                                                    const char* filename);
VEXA_AUDIO_API int32_t vexa_audio_create_sound_channel(vexa_audio_context_* context,
                                                       const char* filename);

/* ---- Playback and volume (any kind of source) ------------------------------------------- */

/* Forward playSound / pauseSound / resumeSound / stopSound; -3 for a NULL context or a
 * negative sound_id. looping is passed through unchanged. */
VEXA_AUDIO_API int32_t vexa_audio_play_sound(vexa_audio_context_* context, int32_t sound_id,
                                             int32_t looping);
VEXA_AUDIO_API int32_t vexa_audio_pause_sound(vexa_audio_context_* context, int32_t sound_id);
VEXA_AUDIO_API int32_t vexa_audio_resume_sound(vexa_audio_context_* context, int32_t sound_id);
VEXA_AUDIO_API int32_t vexa_audio_stop_sound(vexa_audio_context_* context, int32_t sound_id);

/* Forwards setSoundVolume; -3 for a NULL context, a negative sound_id, or a volume below 0.0
 * or above 1.0 (NaN passes). */
VEXA_AUDIO_API int32_t vexa_audio_set_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                                   float volume);

/* The engine stores the volume through the caller's pointer; -3 for a NULL context, a
 * negative sound_id or a NULL volume. */
VEXA_AUDIO_API int32_t vexa_audio_get_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                                   float* volume);

/* The engine's answer; 1 (not -3) for a NULL context or a negative sound_id. */
VEXA_AUDIO_API int32_t vexa_audio_is_sound_playing(vexa_audio_context_* context, int32_t sound_id);

/* ---- Sound object position and distance roll-off ---------------------------------------- */

/* Forward setSoundObjectPosition; -3 for a NULL context or a negative sound_id (and a NULL
 * position for the record form). */
VEXA_AUDIO_API int32_t vexa_audio_set_sound_object_position(vexa_audio_context_* context,
                                                            int32_t sound_id, float x, float y,
                                                            float z);
VEXA_AUDIO_API int32_t vexa_audio_set_sound_object_position_in_vec3f(
    vexa_audio_context_* context, int32_t sound_id, const vexa_audio_vec3f* position);

/* The engine writes straight into *position; -3 for a NULL context, a negative sound_id or a
 * NULL position. */
VEXA_AUDIO_API int32_t vexa_audio_get_sound_object_position_in_vec3f(vexa_audio_context_* context,
                                                                     int32_t sound_id,
                                                                     vexa_audio_vec3f* position);

/* Forwards setSoundObjectDistanceRolloffModel; model and distances are not examined. -3 for
 * a NULL context or a negative object_id. */
VEXA_AUDIO_API int32_t vexa_audio_set_sound_object_distance_rolloff_model(
    vexa_audio_context_* context, int32_t object_id, int32_t rolloff_model, float min_distance,
    float max_distance);

/* ---- Soundfield rotation ----------------------------------------------------------------- */

/* The quaternion is handed to the engine scalar first (w, x, y, z) and read back into record
 * order. -3 for a NULL context, a negative sound_id or a NULL soundfield_rotation. */
VEXA_AUDIO_API int32_t vexa_audio_set_soundfield_rotation(
    vexa_audio_context_* context, int32_t sound_id, const vexa_audio_quatf* soundfield_rotation);
VEXA_AUDIO_API int32_t vexa_audio_get_soundfield_rotation(vexa_audio_context_* context,
                                                          int32_t sound_id,
                                                          vexa_audio_quatf* soundfield_rotation);

/* ---- Listener head pose ------------------------------------------------------------------ */

/* Forward setHeadPosition / getHeadPosition; -3 for a NULL context (or NULL record).
 * vexa_audio_get_head_position_in_vec3f writes its entry line at priority 6 on every call. */
VEXA_AUDIO_API int32_t vexa_audio_set_head_position(vexa_audio_context_* context, float x, float y,
                                                    float z);
VEXA_AUDIO_API int32_t vexa_audio_set_head_position_in_vec3f(vexa_audio_context_* context,
                                                             const vexa_audio_vec3f* position);
VEXA_AUDIO_API int32_t vexa_audio_get_head_position_in_vec3f(vexa_audio_context_* context,
                                                             vexa_audio_vec3f* position);

/* Forward setHeadRotation / getHeadRotation in record order x, y, z, w (no reordering); -3
 * for a NULL context (or NULL record). */
VEXA_AUDIO_API int32_t vexa_audio_set_head_rotation(vexa_audio_context_* context, float x, float y,
                                                    float z, float w);
VEXA_AUDIO_API int32_t vexa_audio_set_head_rotation_in_quatf(vexa_audio_context_* context,
                                                             const vexa_audio_quatf* rotation);
VEXA_AUDIO_API int32_t vexa_audio_get_head_rotation_in_quatf(vexa_audio_context_* context,
                                                             vexa_audio_quatf* rotation);

/* ---- Room acoustics ---------------------------------------------------------------------- */

/* Forwards enableRoom; enable is passed through. -3 for a NULL context. */
VEXA_AUDIO_API int32_t vexa_audio_enable_room(vexa_audio_context_* context, int32_t enable);

/* Forwards setRoomProperties; -3 for a NULL context or a size <= 0.0 (NaN passes). Material
 * codes are the engine's. */
VEXA_AUDIO_API int32_t vexa_audio_set_room_properties(vexa_audio_context_* context, float size_x,
                                                      float size_y, float size_z,
                                                      int32_t wall_material,
                                                      int32_t ceiling_material,
                                                      int32_t floor_material);

/* Forwards setRoomReverbAdjustments; -3 for a NULL context or a value < 0.0 (NaN passes).
 * Writes no exit trace. */
VEXA_AUDIO_API int32_t vexa_audio_set_room_reverb_adjustments(vexa_audio_context_* context,
                                                              float gain, float time_adjust,
                                                              float brightness_adjust);

#ifdef __cplusplus
} /* extern "C" */

/* Not supported: writes one line at priority 6 and returns -7 on every call, never reading the
 * matrix. Exported under its C++ (mangled) name. */
VEXA_AUDIO_API int32_t vexa_audio_set_head_pose(vexa_audio_context_* context,
                                                const vexa_audio_mat4f& head_pose_matrix);
#endif

#endif /* VEXA_AUDIO_H */
