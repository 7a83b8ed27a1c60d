// What a capture holds, as a reader hands it out: calls, and the capture's own records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exports_table.h"
#include "record_fields.h"

namespace halvo_capture {

// One field of a call (record_fields.h): bits for the number-like fields, bytes for kBytes.
struct Value {
  uint64_t bits = 0;  // kInt, kFloat: 32 bits; kPointer, kContext: 64; kPresent: 0 or 1
  bool null = false;  // kBytes: the pointer was NULL
  bool cut = false;   // kBytes: longer than recorded
  std::string bytes;  // kBytes
};

struct Call {
  int id = 0;                  // index into kExports
  uint32_t thread = 0;         // 1, 2, ... in order of each thread's first call
  uint32_t kernel_tid = 0;     // nonzero on a thread's first call only
  uint64_t time_ns = 0;        // CLOCK_MONOTONIC at entry
  std::vector<Value> inputs;   // the input fields of every argument, in order
  std::vector<Value> outputs;  // the output fields of every argument, after the call
  std::vector<Value> result;   // the result's fields
};

// What the capture found at a name the app gave it, by that name from the app's working folder.
struct FileFacts {
  std::string name;
  bool readable = false;
  int error = 0;  // errno when it was not readable
  uint64_t size = 0;
  uint8_t hash[16] = {};  // XXH3-128 of the content, big-endian canonical form
};

struct Event {
  enum class Type {
    kCall,
    kFile,
    kDropped,
    kEnd,
    kEngineVersion,
    kThread,
    kUnknown
  } type = Type::kCall;
  Call call;  // kCall; for kThread, its thread and kernel_tid
  FileFacts file;
  uint64_t dropped_frames = 0;  // kDropped
  uint64_t dropped_calls = 0;
  uint64_t context = 0;  // kEngineVersion: the new context's bits
  int32_t engine_major = 0;
  int32_t engine_minor = 0;
  uint64_t total_calls = 0;  // kEnd: calls the capture recorded
};

// Where each argument's fields start in a call's inputs and outputs.
struct ArgFields {
  int input = 0;
  int output = 0;
};
inline ArgFields arg_fields(const ExportRow& row, int arg) {
  ArgFields at;
  for (int i = 0; i < arg; ++i) {
    at.input += input_fields(row.args[i]).count;
    at.output += output_fields(row.args[i]).count;
  }
  return at;
}

}  // namespace halvo_capture
