// Reads a capture file: its header, then its chunks one at a time, each checked whole (its
// checksum, its size, every record in it) before any of its events is handed out. Reading stops
// at the first chunk that is cut short or damaged, so what is handed out ends with the last
// whole chunk, which the writer always ends after a whole frame; where_it_ends() says where and
// why, in one line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "chunk_coder.h"
#include "events.h"
#include "file_layout.h"

namespace halvo_capture {

class CaptureReader {
 public:
  // Takes the whole file. False, with a line in *error, if it is not a capture this reader
  // can read (no magic, a newer major version, a damaged header).
  bool open(std::vector<uint8_t> bytes, std::string* error);
  bool open_file(const std::string& path, std::string* error);

  const FileHeader& header() const { return header_; }

  // The next event; false once there is none left (then where_it_ends() is final).
  bool next(Event* event);

  // Updates read so far (a call's frame is the number of updates before it).
  uint64_t frames() const { return frames_; }
  // Frames the capture itself reported dropping.
  uint64_t dropped_frames() const { return dropped_frames_; }
  bool ended_normally() const { return ended_normally_; }
  bool damaged() const { return damaged_; }
  // Seconds from the capture's start to a call's timestamp.
  double seconds(uint64_t time_ns) const {
    return static_cast<double>(static_cast<int64_t>(time_ns - header_.start_monotonic_ns)) * 1e-9;
  }
  // One line: where the capture ends and why.
  std::string where_it_ends() const;

 private:
  bool read_chunk();

  std::vector<uint8_t> bytes_;
  FileHeader header_;
  size_t at_ = 0;
  std::deque<Event> pending_;
  ChunkDecoder decoder_;
  uint64_t frames_ = 0;
  uint64_t frames_in_chunks_ = 0;
  uint64_t dropped_frames_ = 0;
  uint64_t last_time_ = 0;
  bool ended_normally_ = false;
  bool damaged_ = false;
  bool finished_ = false;
  std::string stop_reason_;
};

}  // namespace halvo_capture
