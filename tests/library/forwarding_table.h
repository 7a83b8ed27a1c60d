// One row per forwarding export: how to call it with valid arguments, the engine call it must
// make, and the exact lines of its frame. The frame tests run every row through every case.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "recording_engine.h"
#include "vexa_audio.h"

namespace forwarding {

// The caller-owned records and out locations the rows hand to the library.
struct Records {
  float volume;
  int32_t delay;
  vexa_audio_vec3f position_in;
  vexa_audio_vec3f position_out;
  vexa_audio_quatf rotation_in;
  vexa_audio_quatf rotation_out;
};
Records& records();

inline constexpr char kFile[] = "ding.wav";

struct Row {
  const char* name;
  const char* op;  // The engine operation it forwards to.
  bool takes_sound_id;
  // Calls the export on `context` with valid arguments (and `id` where it takes one).
  std::function<int32_t(vexa_audio_context_* context, int32_t id)> invoke;
  // The engine call's arguments after the world client.
  std::function<std::vector<fake_engine::Arg>(int32_t id)> args;
  // The entry line for `context` and `id`.
  std::function<std::string(vexa_audio_context_* context, int32_t id)> entry;
  // The exit trace, given the engine's result; empty function: none.
  std::function<std::string(int32_t engine_result)> exit;
  std::string refusal_line;
  int32_t refusal_result;
  bool returns_engine_result;  // Otherwise it returns 0 after the engine call.
  // Sets up records and the fake's out-values before a call.
  std::function<void(fake_engine::Script&)> prepare;
  // The entry line is written at error priority on every call instead of a gated trace.
  bool entry_ungated = false;
};

const std::vector<Row>& rows();

// Test names and failure messages show a row by its export's name.
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

}  // namespace forwarding
