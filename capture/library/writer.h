// The writer thread: takes the records out of the buffer, keeps them until a frame ends, then
// codes, compresses (zstd) and writes them as one chunk. A chunk goes out at least once a
// second, after every frame with HALVO_CAPTURE_SYNC=1, and at the end. When the calling threads
// report a full buffer, the part of the frame already taken out is dropped with it and a marker
// counts the frames lost. A failed write is one log line; the capture stops there and the app
// runs on.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <zstd.h>

#include "chunk_coder.h"
#include "file_layout.h"
#include "ring.h"
#include "ticks.h"

namespace halvo_capture {

class Writer {
 public:
  Writer(Ring* ring, int fd, std::string path, bool sync, TickClock clock);
  ~Writer();

  // Writes the file header; false (after a log line) if that fails.
  bool write_header(const FileHeader& header);
  void start();
  // Takes everything still in the buffer, writes it and the closing record, closes the file.
  // With the buffer still full (dropping), the frame in progress is dropped and the calls and
  // updates dropped since it filled are counted in a last marker.
  void stop(bool dropping, uint64_t dropped_calls, uint64_t dropped_updates);

 private:
  void run();
  bool drain();
  void take(const uint32_t* record);
  void drop_frames(uint64_t frames, uint64_t calls, uint32_t time_low, uint32_t time_high);
  void write_chunk(size_t words, bool closing);
  bool write_all(const void* data, size_t size);

  Ring* ring_;
  int fd_;
  std::string path_;
  bool sync_;
  TickClock clock_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  ZSTD_CCtx* zstd_ = nullptr;
  ChunkEncoder encoder_;
  std::vector<uint32_t> pending_;  // records taken out, not yet written
  size_t frame_end_ = 0;           // words of pending_ up to the end of its last frame
  uint64_t frames_written_ = 0;
  uint64_t calls_recorded_ = 0;
  uint64_t last_write_ns_ = 0;
  bool failed_ = false;
  std::string plain_;
  std::vector<uint8_t> packed_;
};

}  // namespace halvo_capture
