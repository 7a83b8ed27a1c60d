// Turns the capture buffer's records into a chunk's bytes, and a chunk's bytes back into events.
// Both ends walk the same fields (record_fields.h) with the same Predictor, reset per chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

#include "events.h"
#include "predictor.h"
#include "varint.h"

namespace halvo_capture {

class ChunkEncoder {
 public:
  // Called once for each file name, the first time a record names it.
  using FileLookup = std::function<FileFacts(const std::string& name)>;
  explicit ChunkEncoder(FileLookup lookup) : lookup_(std::move(lookup)) {}

  void begin_chunk() {
    predictor_.reset();
    last_time_ = 0;
  }

  // Appends one record of the capture's buffer (record_fields.h) to out: a call, preceded by
  // a file record for each name not seen before, or the engine's version after a create.
  void add_record(const uint32_t* raw, std::string* out);
  void add_dropped(uint64_t frames, uint64_t calls, std::string* out);
  void add_end(uint64_t total_calls, std::string* out);

 private:
  void add_call(const uint32_t* raw, std::string* out);
  void put_fields(const FieldList& list, Kind kind, const uint32_t*& raw, int id, int* index,
                  std::string* out);
  void put_file(const std::string& name);

  FileLookup lookup_;
  Predictor predictor_;
  std::unordered_set<std::string> names_seen_;
  std::string call_;   // the call being coded
  std::string files_;  // the file records that go before it
  uint64_t last_time_ = 0;
  uint32_t context_index_ = 0;
  uint32_t sound_ = 0;
};

class ChunkDecoder {
 public:
  void begin_chunk() {
    predictor_.reset();
    last_time_ = 0;
  }
  // Reads the next event; false (with *error) when the bytes do not hold a whole, valid one.
  bool next(ByteReader* in, Event* event, std::string* error);

 private:
  bool read_call(ByteReader* in, int id, Call* call, std::string* error);
  bool read_fields(ByteReader* in, const FieldList& list, Kind kind, int id, int* index,
                   std::vector<Value>* values, std::string* error);
  bool read_own(ByteReader* in, uint8_t tag, Event* event, std::string* error);

  Predictor predictor_;
  uint64_t last_time_ = 0;
  uint32_t context_index_ = 0;
  uint32_t sound_ = 0;
};

}  // namespace halvo_capture
