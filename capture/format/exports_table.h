// The one table of the 36 exports that the capture library, halvo-replay and the text printer
// all read: each export's symbol, its name and parameter names as in vexa_audio.h, and the kind
// of each argument and of its result, deduced from the declared C++ type. An export is added or
// changed here, in one row; tests/exports_table_test.cpp checks the rows against the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "vexa_audio.h"

namespace halvo_capture {

// How one argument (or result) is recorded, printed and replayed.
enum class Kind : uint8_t {
  kNone,         // a void result, or an unused argument slot
  kContext,      // vexa_audio_context_*: mapped to the replay's own context
  kContextSlot,  // vexa_audio_context_**: whether it is NULL, the context in it before and after
  kJniEnv,       // JNIEnv*: the pointer's bits only
  kJObject,      // jobject: the pointer's bits only
  kInt,          // int32_t
  kSoundId,      // int32_t that names a sound: mapped to the replay's own id
  kFloat,        // float, bit for bit
  kName,         // const char*: NULL, or the bytes of a file name
  kString,       // const char* result: the bytes of the string
  kVec3In,       // const vexa_audio_vec3f*: NULL, or its three fields
  kVec3Out,      // vexa_audio_vec3f*: NULL, or the fields found there after the call
  kQuatIn,       // const vexa_audio_quatf*
  kQuatOut,      // vexa_audio_quatf*
  kMat4In,       // const vexa_audio_mat4f&: its sixteen fields
  kVersionOut,   // vexa_audio_version*: NULL, or major and minor after the call
  kIntOut,       // int32_t*: NULL, or the value after the call
  kFloatOut,     // float*: NULL, or the value after the call
};

// What a result means to the replay, beyond its kind.
enum class Result : uint8_t {
  kPlain,       // compared as it is
  kNewSoundId,  // a new sound's id (or the engine's error): recorded and replayed ids are mapped
  kNewContext,  // a new context (or NULL)
};

constexpr int kMaxArgs = 7;
constexpr int kExportCount = 36;

struct ExportRow {
  const char* symbol;      // the dynamic symbol (mangled for vexa_audio_set_head_pose)
  const char* name;        // the name in vexa_audio.h
  const char* parameters;  // the parameter names, separated by single spaces
  Result meaning;
  Kind result;
  int arg_count;
  Kind args[kMaxArgs];
};

namespace detail {

template <typename T>
constexpr Kind kind_of() {
  if constexpr (std::is_same_v<T, vexa_audio_context_*>) return Kind::kContext;
  if constexpr (std::is_same_v<T, vexa_audio_context_**>) return Kind::kContextSlot;
  if constexpr (std::is_same_v<T, JNIEnv*>) return Kind::kJniEnv;
  if constexpr (std::is_same_v<T, jobject>) return Kind::kJObject;
  if constexpr (std::is_same_v<T, int32_t>) return Kind::kInt;
  if constexpr (std::is_same_v<T, float>) return Kind::kFloat;
  if constexpr (std::is_same_v<T, const char*>) return Kind::kName;
  if constexpr (std::is_same_v<T, const vexa_audio_vec3f*>) return Kind::kVec3In;
  if constexpr (std::is_same_v<T, vexa_audio_vec3f*>) return Kind::kVec3Out;
  if constexpr (std::is_same_v<T, const vexa_audio_quatf*>) return Kind::kQuatIn;
  if constexpr (std::is_same_v<T, vexa_audio_quatf*>) return Kind::kQuatOut;
  if constexpr (std::is_same_v<T, const vexa_audio_mat4f&>) return Kind::kMat4In;
  if constexpr (std::is_same_v<T, vexa_audio_version*>) return Kind::kVersionOut;
  if constexpr (std::is_same_v<T, int32_t*>) return Kind::kIntOut;
  if constexpr (std::is_same_v<T, float*>) return Kind::kFloatOut;
  if constexpr (std::is_void_v<T>) return Kind::kNone;
}

template <typename R>
constexpr Kind result_kind_of() {
  if constexpr (std::is_same_v<R, const char*>) {
    return Kind::kString;
  } else {
    return kind_of<R>();
  }
}

// The n-th space-separated word of a parameter list ends in "_id": an int there names a sound.
constexpr bool names_sound(const char* parameters, int n) {
  int word = 0;
  const char* start = parameters;
  for (const char* p = parameters;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (word == n) {
        return p - start >= 3 && p[-3] == '_' && p[-2] == 'i' && p[-1] == 'd';
      }
      if (*p == '\0') return false;
      ++word;
      start = p + 1;
    }
  }
}

template <typename F>
struct Signature;
template <typename R, typename... Args>
struct Signature<R(Args...)> {
  static constexpr ExportRow row(const char* symbol, const char* name, const char* parameters,
                                 Result meaning) {
    ExportRow r{symbol, name, parameters, meaning, result_kind_of<R>(), sizeof...(Args), {}};
    const Kind kinds[] = {kind_of<Args>()..., Kind::kNone};
    for (int i = 0; i < static_cast<int>(sizeof...(Args)); ++i) {
      r.args[i] = kinds[i] == Kind::kInt && names_sound(parameters, i) ? Kind::kSoundId : kinds[i];
    }
    return r;
  }
};

}  // namespace detail

// A row from the export's declared type: row<decltype(vexa_audio_pause)>(...). The address is
// never taken, so the table links into programs that do not load the client.
template <typename F>
constexpr ExportRow row(const char* name, const char* parameters, Result meaning = Result::kPlain) {
  return detail::Signature<F>::row(name, name, parameters, meaning);
}
template <typename F>
constexpr ExportRow mangled_row(const char* symbol, const char* name, const char* parameters) {
  return detail::Signature<F>::row(symbol, name, parameters, Result::kPlain);
}

// The order is the order of vexa_audio.h; a row's index is the export's id in a capture file,
// so rows are only ever appended (FORMAT.md).
inline constexpr ExportRow kExports[kExportCount] = {
    row<decltype(vexa_audio_create)>("vexa_audio_create", "env java_object reserved rendering_mode",
                                     Result::kNewContext),
    row<decltype(vexa_audio_destroy)>("vexa_audio_destroy", "context"),
    row<decltype(vexa_audio_get_version)>("vexa_audio_get_version", "version"),
    row<decltype(vexa_audio_get_version_string)>("vexa_audio_get_version_string", ""),
    row<decltype(vexa_audio_update)>("vexa_audio_update", "context"),
    row<decltype(vexa_audio_pause)>("vexa_audio_pause", "context"),
    row<decltype(vexa_audio_resume)>("vexa_audio_resume", "context"),
    row<decltype(vexa_audio_get_rendering_delay)>("vexa_audio_get_rendering_delay",
                                                  "context rendering_delay"),
    row<decltype(vexa_audio_preload_soundfile)>("vexa_audio_preload_soundfile", "context filename"),
    row<decltype(vexa_audio_unload_soundfile)>("vexa_audio_unload_soundfile", "context filename"),
    row<decltype(vexa_audio_create_sound_object)>("vexa_audio_create_sound_object",
                                                  "context filename", Result::kNewSoundId),
    row<decltype(vexa_audio_create_soundfield)>("vexa_audio_create_soundfield", "context filename",
                                                Result::kNewSoundId),
    row<decltype(vexa_audio_create_sound_channel)>("vexa_audio_create_sound_channel",
                                                   "context filename", Result::kNewSoundId),
    row<decltype(vexa_audio_play_sound)>("vexa_audio_play_sound", "context sound_id looping"),
    row<decltype(vexa_audio_pause_sound)>("vexa_audio_pause_sound", "context sound_id"),
    row<decltype(vexa_audio_resume_sound)>("vexa_audio_resume_sound", "context sound_id"),
    row<decltype(vexa_audio_stop_sound)>("vexa_audio_stop_sound", "context sound_id"),
    row<decltype(vexa_audio_set_sound_volume)>("vexa_audio_set_sound_volume",
                                               "context sound_id volume"),
    row<decltype(vexa_audio_get_sound_volume)>("vexa_audio_get_sound_volume",
                                               "context sound_id volume"),
    row<decltype(vexa_audio_is_sound_playing)>("vexa_audio_is_sound_playing", "context sound_id"),
    row<decltype(vexa_audio_set_sound_object_position)>("vexa_audio_set_sound_object_position",
                                                        "context sound_id x y z"),
    row<decltype(vexa_audio_set_sound_object_position_in_vec3f)>(
        "vexa_audio_set_sound_object_position_in_vec3f", "context sound_id position"),
    row<decltype(vexa_audio_get_sound_object_position_in_vec3f)>(
        "vexa_audio_get_sound_object_position_in_vec3f", "context sound_id position"),
    row<decltype(vexa_audio_set_sound_object_distance_rolloff_model)>(
        "vexa_audio_set_sound_object_distance_rolloff_model",
        "context object_id rolloff_model min_distance max_distance"),
    row<decltype(vexa_audio_set_soundfield_rotation)>("vexa_audio_set_soundfield_rotation",
                                                      "context sound_id soundfield_rotation"),
    row<decltype(vexa_audio_get_soundfield_rotation)>("vexa_audio_get_soundfield_rotation",
                                                      "context sound_id soundfield_rotation"),
    row<decltype(vexa_audio_set_head_position)>("vexa_audio_set_head_position", "context x y z"),
    row<decltype(vexa_audio_set_head_position_in_vec3f)>("vexa_audio_set_head_position_in_vec3f",
                                                         "context position"),
    row<decltype(vexa_audio_get_head_position_in_vec3f)>("vexa_audio_get_head_position_in_vec3f",
                                                         "context position"),
    row<decltype(vexa_audio_set_head_rotation)>("vexa_audio_set_head_rotation", "context x y z w"),
    row<decltype(vexa_audio_set_head_rotation_in_quatf)>("vexa_audio_set_head_rotation_in_quatf",
                                                         "context rotation"),
    row<decltype(vexa_audio_get_head_rotation_in_quatf)>("vexa_audio_get_head_rotation_in_quatf",
                                                         "context rotation"),
    mangled_row<decltype(vexa_audio_set_head_pose)>(
        "_Z24vexa_audio_set_head_poseP19vexa_audio_context_RK16vexa_audio_mat4f",
        "vexa_audio_set_head_pose", "context head_pose_matrix"),
    row<decltype(vexa_audio_enable_room)>("vexa_audio_enable_room", "context enable"),
    row<decltype(vexa_audio_set_room_properties)>(
        "vexa_audio_set_room_properties",
        "context size_x size_y size_z wall_material ceiling_material floor_material"),
    row<decltype(vexa_audio_set_room_reverb_adjustments)>(
        "vexa_audio_set_room_reverb_adjustments", "context gain time_adjust brightness_adjust"),
};

// The id of the export called name; -1 if there is none. Usable at compile time.
constexpr int export_id(const char* name) {
  for (int id = 0; id < kExportCount; ++id) {
    const char* a = kExports[id].name;
    const char* b = name;
    while (*a != '\0' && *a == *b) ++a, ++b;
    if (*a == *b) return id;
  }
  return -1;
}

constexpr int kUpdateId = export_id("vexa_audio_update");
static_assert(kUpdateId >= 0);

}  // namespace halvo_capture
