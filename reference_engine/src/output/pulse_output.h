// The live output: the mix played on the desktop's sound server through libpulse (PulseAudio,
// or PipeWire's PulseAudio service). The render thread queues each block in a ring allocated at
// open; libpulse's own thread hands the server what it asks for. A block waits at most one
// block's duration for room, so a frame loop faster than real time is paced to it and a slow
// server never stalls the app; a block that still finds no room is dropped. When the server runs
// dry it plays silence: an underrun, counted and logged once.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame_ring.h"

namespace halvo_ref {

class PulseOutput {
 public:
  PulseOutput() = default;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;
  // Plays out what is queued (for as long as it takes, plus a margin), then disconnects.
  ~PulseOutput();

  // Connects to the server (never spawning one) and opens a 48 kHz stereo float stream on
  // `sink`, or on the server's default sink if it is empty. False, with the reason in *error,
  // if no server answers or the stream cannot be opened.
  bool open(const std::string& sink, int block, std::string* error);
  // Queues one block of planar stereo; waits at most one block's duration for room.
  void write(const float* left, const float* right, int count);

  uint64_t underruns() const { return underruns_.load(); }
  uint64_t dropped_blocks() const { return dropped_blocks_; }

 private:
  static void on_context_state(pa_context* context, void* self);
  static void on_stream_state(pa_stream* stream, void* self);
  static void on_stream_request(pa_stream* stream, size_t bytes, void* self);
  static void on_underflow(pa_stream* stream, void* self);
  static void on_timer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                       void* self);
  static void on_drained(pa_stream* stream, int success, void* self);

  bool connect(const std::string& sink, int block, std::string* error);
  // Hands the server as much of the ring as it takes (libpulse's thread, under its lock).
  void pump();
  void drain();
  void close();

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* timer_ = nullptr;
  std::unique_ptr<FrameRing> ring_;
  int block_ = 0;
  std::mutex room_mutex_;
  std::condition_variable room_;  // signalled whenever the server takes frames from the ring
  std::atomic<bool> stream_failed_{false};
  std::atomic<bool> closing_{false};
  bool drained_ = false;
  std::atomic<uint64_t> underruns_{0};
  uint64_t dropped_blocks_ = 0;  // render thread only
};

}  // namespace halvo_ref
