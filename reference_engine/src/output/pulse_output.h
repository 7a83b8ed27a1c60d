// The live output: the mix played on the desktop's sound server through libpulse (PulseAudio,
// or PipeWire's PulseAudio service). The render thread queues each block in a ring allocated at
// open; libpulse's own thread hands the server what it asks for.
//
// How long audio may wait is set by what the server granted once the stream is ready: the
// stream's buffer (its target length) and the delay the server announces before it plays the
// first frame (a sink that has already rendered ahead starts late). The ring holds both, so
// nothing is dropped while the stream starts. In steady play a block waits at most one block's
// duration for room, so a frame loop faster than real time is paced to the sound card and a slow
// server never stalls the app beyond that. If the server takes nothing for longer than its
// buffer (a stalled or late server), the oldest audio is dropped so that what stays queued is
// what the server granted: the output catches up instead of throttling the app. Drops are
// logged when they begin (at most once a second), with the count so far; the first underrun
// is logged, later ones counted. Connecting and draining have deadlines of their own
// (kConnectDeadlineUs, kDrainDeadlineUs), each with a line. The server's buffer is pre-filled
// with silence: a sink that rewinds to mix a new stream in loses the first frames it takes.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "frame_ring.h"

namespace halvo_ref {

class PulseOutput {
 public:
  // A server that has not let a stream start by then (frozen, or far too busy) is given up.
  static constexpr pa_usec_t kConnectDeadlineUs = 3000000;
  // How long the queued audio may take to play out beyond its own duration when the output
  // closes; a server that takes nothing meanwhile is given up at once.
  static constexpr pa_usec_t kDrainDeadlineUs = 1000000;

  PulseOutput() = default;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;
  // Plays out what is queued (within its own duration plus kDrainDeadlineUs), then disconnects.
  ~PulseOutput();

  // Connects to the server (never spawning one) and opens a 48 kHz stereo float stream on
  // `sink`, or on the server's default sink if it is empty. False, with the reason in *error,
  // if no server answers within kConnectDeadlineUs or the stream cannot be opened.
  bool open(const std::string& sink, int block, std::string* error);
  // Queues one block of planar stereo; waits at most one block's duration for room.
  void write(const float* left, const float* right, int count);

  uint64_t underruns() const { return underruns_.load(); }
  uint64_t dropped_blocks() const;

 private:
  static void on_context_state(pa_context* context, void* self);
  static void on_stream_state(pa_stream* stream, void* self);
  static void on_stream_request(pa_stream* stream, size_t bytes, void* self);
  static void on_underflow(pa_stream* stream, void* self);
  static void on_tick(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                      void* self);
  static void on_operation_done(pa_stream* stream, int success, void* self);
  static void on_answer(pa_stream* stream, int success, void* self);

  // The steps of open(), each under libpulse's lock and within `deadline`.
  bool connect_context(pa_usec_t deadline, std::string* error);
  bool connect_stream(const std::string& sink, pa_usec_t deadline, std::string* error);
  bool read_granted_latency(pa_usec_t deadline);
  void prefill_silence();
  // Waits (under libpulse's lock, woken at least every tick) until `done` or the deadline.
  template <typename Done>
  bool wait_until(pa_usec_t deadline, Done done);

  // Hands the server as much of the ring as it takes, or trims a backlog the server no longer
  // takes (libpulse's thread, under its lock).
  void pump();
  // True once the server has taken nothing for longer than its buffer lasts (and is past the
  // start delay it announced).
  bool server_stalled(pa_usec_t now) const;
  void count_dropped(uint64_t frames, bool* episode, const char* what);
  void drain();
  void close();

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* tick_ = nullptr;
  std::unique_ptr<FrameRing> ring_;
  int block_ = 0;
  // What the server granted, read once the stream is ready.
  size_t granted_frames_ = 0;     // the stream's buffer (tlength) in the server
  pa_usec_t granted_us_ = 0;      // its duration
  pa_usec_t start_delay_us_ = 0;  // the server's announced delay before it plays (bounded)
  pa_usec_t ready_us_ = 0;
  std::atomic<pa_usec_t> last_take_us_{0};  // when the server last took frames
  std::mutex room_mutex_;
  std::condition_variable room_;  // signalled whenever the server takes frames from the ring
  std::atomic<bool> stream_failed_{false};
  std::atomic<bool> closing_{false};
  bool operation_done_ = false;
  bool answered_ = false;  // the server answered the drain's first question
  std::atomic<uint64_t> underruns_{0};
  std::atomic<uint64_t> dropped_frames_{0};
  std::atomic<pa_usec_t> last_drop_line_us_{0};  // when a drop was last said
  bool dropping_ = false;                        // render thread: the last block found no room
  bool trimming_ = false;  // libpulse's thread: the current stall has been said
};

}  // namespace halvo_ref
