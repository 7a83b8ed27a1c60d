#include "pulse_output.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "halvo_reference.h"
#include "logging/engine_log.h"

namespace halvo_ref {
namespace {

constexpr int kRingBlocks = 8;    // queued in the engine: about 133 ms at 60 updates a second
constexpr int kServerBlocks = 4;  // the server's own buffer (the latency asked for)
constexpr int kStartBlocks = 2;   // queued before the server starts playing
constexpr pa_usec_t kPumpPeriodUs = 5000;
constexpr size_t kFrameBytes = 2 * sizeof(float);

PulseOutput* as_output(void* self) { return static_cast<PulseOutput*>(self); }

}  // namespace

bool PulseOutput::open(const std::string& sink, int block, std::string* error) {
  block_ = block;
  ring_ = std::make_unique<FrameRing>(static_cast<size_t>(block) * kRingBlocks);
  mainloop_ = pa_threaded_mainloop_new();
  if (mainloop_ == nullptr) {
    *error = "cannot start libpulse's thread";
    return false;
  }
  if (!connect(sink, block, error)) {
    close();
    return false;
  }
  return true;
}

bool PulseOutput::connect(const std::string& sink, int block, std::string* error) {
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  context_ = pa_context_new(api, "Halvo reference engine");
  if (context_ == nullptr) {
    *error = "cannot create a libpulse context";
    return false;
  }
  pa_context_set_state_callback(context_, on_context_state, this);
  // Never spawn a server: a program that asked for live output on a machine without one renders
  // on and says so, rather than leaving a daemon behind.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(mainloop_) < 0) {
    *error =
        std::string("no sound server reachable (") + pa_strerror(pa_context_errno(context_)) + ")";
    return false;
  }
  pa_threaded_mainloop_lock(mainloop_);
  pa_context_state_t state;
  while ((state = pa_context_get_state(context_)) != PA_CONTEXT_READY &&
         PA_CONTEXT_IS_GOOD(state)) {
    pa_threaded_mainloop_wait(mainloop_);
  }
  if (state != PA_CONTEXT_READY) {
    *error =
        std::string("no sound server reachable (") + pa_strerror(pa_context_errno(context_)) + ")";
    pa_threaded_mainloop_unlock(mainloop_);
    return false;
  }

  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, HALVO_REF_SAMPLE_RATE, 2};
  stream_ = pa_stream_new(context_, "mix", &spec, nullptr);
  const uint32_t block_bytes = static_cast<uint32_t>(block * kFrameBytes);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = block_bytes * kServerBlocks;
  // Start once two blocks are queued; the default (a full buffer) may never be reached once
  // the server has shortened the buffer to the latency it can give.
  attr.prebuf = block_bytes * kStartBlocks;
  attr.minreq = block_bytes;
  attr.fragsize = static_cast<uint32_t>(-1);
  bool ok = stream_ != nullptr;
  if (ok) {
    pa_stream_set_state_callback(stream_, on_stream_state, this);
    pa_stream_set_write_callback(stream_, on_stream_request, this);
    pa_stream_set_underflow_callback(stream_, on_underflow, this);
    ok = pa_stream_connect_playback(stream_, sink.empty() ? nullptr : sink.c_str(), &attr,
                                    PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) == 0;
  }
  pa_stream_state_t stream_state = PA_STREAM_FAILED;
  while (ok && (stream_state = pa_stream_get_state(stream_)) != PA_STREAM_READY &&
         PA_STREAM_IS_GOOD(stream_state)) {
    pa_threaded_mainloop_wait(mainloop_);
  }
  ok = ok && stream_state == PA_STREAM_READY;
  if (!ok) {
    *error = std::string(sink.empty() ? "the default sink" : "sink " + sink) +
             ": cannot open a stream (" + pa_strerror(pa_context_errno(context_)) + ")";
  } else {
    timer_ = pa_context_rttime_new(context_, pa_rtclock_now() + kPumpPeriodUs, on_timer, this);
  }
  pa_threaded_mainloop_unlock(mainloop_);
  return ok;
}

void PulseOutput::write(const float* left, const float* right, int count) {
  if (stream_failed_.load()) return;
  const auto frames = static_cast<size_t>(count);
  if (ring_->free_frames() < frames) {
    std::unique_lock<std::mutex> lock(room_mutex_);
    const auto one_block =
        std::chrono::microseconds(static_cast<int64_t>(count) * 1000000 / HALVO_REF_SAMPLE_RATE);
    room_.wait_for(lock, one_block, [&] { return ring_->free_frames() >= frames; });
  }
  if (!ring_->push(left, right, frames)) {
    if (dropped_blocks_++ == 0) {
      log_warning(
          "live output: the sound server took no audio for a whole block; blocks are dropped "
          "until it does (counted, not logged again)");
    }
  }
}

void PulseOutput::pump() {
  if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  size_t wanted = pa_stream_writable_size(stream_) / kFrameBytes;
  bool took = false;
  while (wanted > 0 && ring_->available_frames() > 0) {
    void* buffer = nullptr;
    size_t bytes = std::min(wanted, ring_->available_frames()) * kFrameBytes;
    if (pa_stream_begin_write(stream_, &buffer, &bytes) < 0 || buffer == nullptr) break;
    const size_t frames = ring_->pop(static_cast<float*>(buffer), bytes / kFrameBytes);
    pa_stream_write(stream_, buffer, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    wanted -= std::min(wanted, frames);
    took = took || frames > 0;
  }
  if (took) {
    { std::lock_guard<std::mutex> lock(room_mutex_); }
    room_.notify_one();
  }
}

void PulseOutput::on_context_state(pa_context*, void* self) {
  pa_threaded_mainloop_signal(as_output(self)->mainloop_, 0);
}

void PulseOutput::on_stream_state(pa_stream* stream, void* self) {
  PulseOutput* output = as_output(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_FAILED && !output->stream_failed_.exchange(true)) {
    log_error("live output: the sound server closed the stream (%s); rendering on without it",
              pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
  }
  pa_threaded_mainloop_signal(output->mainloop_, 0);
}

void PulseOutput::on_stream_request(pa_stream*, size_t, void* self) { as_output(self)->pump(); }

void PulseOutput::on_underflow(pa_stream*, void* self) {
  PulseOutput* output = as_output(self);
  if (output->closing_.load()) return;  // the end of the stream, not a late frame
  if (output->underruns_.fetch_add(1) == 0) {
    log_warning(
        "live output: underrun, the server played silence because a block came late "
        "(counted, not logged again)");
  }
}

void PulseOutput::on_timer(pa_mainloop_api*, pa_time_event* event, const struct timeval*,
                           void* self) {
  PulseOutput* output = as_output(self);
  output->pump();
  pa_context_rttime_restart(output->context_, event, pa_rtclock_now() + kPumpPeriodUs);
}

void PulseOutput::on_drained(pa_stream*, int, void* self) {
  PulseOutput* output = as_output(self);
  output->drained_ = true;
  pa_threaded_mainloop_signal(output->mainloop_, 0);
}

void PulseOutput::drain() {
  closing_ = true;
  // What is still in the ring reaches the server within its own duration; give it a margin.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1) +
                        std::chrono::microseconds(static_cast<int64_t>(ring_->capacity()) *
                                                  1000000 / HALVO_REF_SAMPLE_RATE);
  while (ring_->available_frames() > 0 && !stream_failed_.load() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pa_threaded_mainloop_lock(mainloop_);
  if (!stream_failed_.load() && pa_stream_get_state(stream_) == PA_STREAM_READY) {
    pa_operation* operation = pa_stream_drain(stream_, on_drained, this);
    while (operation != nullptr && !drained_ &&
           pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
           pa_stream_get_state(stream_) == PA_STREAM_READY) {
      pa_threaded_mainloop_wait(mainloop_);
    }
    if (operation != nullptr) pa_operation_unref(operation);
  }
  pa_threaded_mainloop_unlock(mainloop_);
}

void PulseOutput::close() {
  if (mainloop_ == nullptr) return;
  pa_threaded_mainloop_lock(mainloop_);
  if (timer_ != nullptr) {
    pa_threaded_mainloop_get_api(mainloop_)->time_free(timer_);
    timer_ = nullptr;
  }
  if (stream_ != nullptr) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  pa_threaded_mainloop_unlock(mainloop_);
  pa_threaded_mainloop_stop(mainloop_);
  pa_threaded_mainloop_free(mainloop_);
  mainloop_ = nullptr;
}

PulseOutput::~PulseOutput() {
  if (stream_ != nullptr) {
    drain();
    log_info("live output: closed after %llu underruns and %llu dropped blocks",
             static_cast<unsigned long long>(underruns_.load()),
             static_cast<unsigned long long>(dropped_blocks_));
  }
  close();
}

}  // namespace halvo_ref
