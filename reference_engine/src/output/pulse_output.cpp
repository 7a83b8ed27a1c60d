#include "pulse_output.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "halvo_reference.h"
#include "logging/engine_log.h"

namespace halvo_ref {
namespace {

constexpr int kMinRingBlocks = 8;  // the ring's least size: about 133 ms at 60 updates a second
constexpr int kServerBlocks = 4;   // the server's own buffer (the latency asked for)
constexpr int kStartBlocks = 2;    // queued before the server starts playing
// The longest start delay the ring holds audio for: PulseAudio's own default latency is 2 s,
// which is what a sink that has rendered ahead of a new stream can announce.
constexpr pa_usec_t kMaxStartDelayUs = 2500000;
constexpr pa_usec_t kTickUs = 5000;  // libpulse's thread pumps the ring and wakes waiters
constexpr size_t kFrameBytes = 2 * sizeof(float);

PulseOutput* as_output(void* self) { return static_cast<PulseOutput*>(self); }

pa_usec_t frames_to_us(uint64_t frames) { return frames * PA_USEC_PER_SEC / HALVO_REF_SAMPLE_RATE; }

size_t us_to_frames(pa_usec_t us) {
  return static_cast<size_t>(us * HALVO_REF_SAMPLE_RATE / PA_USEC_PER_SEC);
}

unsigned long long as_ms(pa_usec_t us) { return static_cast<unsigned long long>(us / 1000); }

}  // namespace

bool PulseOutput::open(const std::string& sink, int block, std::string* error) {
  block_ = block;
  mainloop_ = pa_threaded_mainloop_new();
  if (mainloop_ == nullptr || pa_threaded_mainloop_start(mainloop_) < 0) {
    *error = "cannot start libpulse's thread";
    close();
    return false;
  }
  const pa_usec_t deadline = pa_rtclock_now() + kConnectDeadlineUs;
  pa_threaded_mainloop_lock(mainloop_);
  const bool ok = connect_context(deadline, error) && connect_stream(sink, deadline, error);
  pa_threaded_mainloop_unlock(mainloop_);
  if (!ok) close();
  return ok;
}

template <typename Done>
bool PulseOutput::wait_until(pa_usec_t deadline, Done done) {
  while (!done()) {
    if (pa_rtclock_now() >= deadline) return false;
    pa_threaded_mainloop_wait(mainloop_);
  }
  return true;
}

bool PulseOutput::connect_context(pa_usec_t deadline, std::string* error) {
  context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Halvo reference engine");
  if (context_ == nullptr) {
    *error = "cannot create a libpulse context";
    return false;
  }
  pa_context_set_state_callback(context_, on_context_state, this);
  // The tick wakes every wait, so each one can give up at its deadline.
  tick_ = pa_context_rttime_new(context_, pa_rtclock_now() + kTickUs, on_tick, this);
  // Never spawn a server: a program that asked for live output on a machine without one renders
  // on and says so, rather than leaving a daemon behind.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    *error =
        std::string("no sound server reachable (") + pa_strerror(pa_context_errno(context_)) + ")";
    return false;
  }
  pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
  const bool answered = wait_until(deadline, [&] {
    state = pa_context_get_state(context_);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  });
  if (!answered) {
    *error = "the sound server did not answer within " + std::to_string(as_ms(kConnectDeadlineUs)) +
             " ms (a stopped or overloaded server)";
    return false;
  }
  if (state != PA_CONTEXT_READY) {
    *error =
        std::string("no sound server reachable (") + pa_strerror(pa_context_errno(context_)) + ")";
    return false;
  }
  return true;
}

bool PulseOutput::connect_stream(const std::string& sink, pa_usec_t deadline, std::string* error) {
  const std::string where = sink.empty() ? "the default sink" : "sink " + sink;
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, HALVO_REF_SAMPLE_RATE, 2};
  stream_ = pa_stream_new(context_, "mix", &spec, nullptr);
  const uint32_t block_bytes = static_cast<uint32_t>(block_ * kFrameBytes);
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
  pa_stream_state_t state = PA_STREAM_FAILED;
  const bool answered = !ok || wait_until(deadline, [&] {
    state = pa_stream_get_state(stream_);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
  });
  if (!answered) {
    *error = where + ": the sound server did not open a stream within " +
             std::to_string(as_ms(kConnectDeadlineUs)) + " ms";
    return false;
  }
  if (!ok || state != PA_STREAM_READY) {
    *error = where + ": cannot open a stream (" + pa_strerror(pa_context_errno(context_)) + ")";
    return false;
  }
  if (!read_granted_latency(deadline)) {
    *error = where + ": the sound server did not report its latency within " +
             std::to_string(as_ms(kConnectDeadlineUs)) + " ms";
    return false;
  }
  return true;
}

bool PulseOutput::read_granted_latency(pa_usec_t deadline) {
  const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
  granted_frames_ = granted->tlength / kFrameBytes;
  granted_us_ = frames_to_us(granted_frames_);
  // The sink's own delay: what it has rendered ahead and still has to play before this stream.
  operation_done_ = false;
  pa_operation* update = pa_stream_update_timing_info(stream_, on_operation_done, this);
  const bool answered = update != nullptr && wait_until(deadline, [&] { return operation_done_; });
  if (update != nullptr) pa_operation_unref(update);
  if (!answered) return false;
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  start_delay_us_ = std::min(timing != nullptr ? timing->sink_usec : 0, kMaxStartDelayUs);
  const size_t capacity =
      std::max(static_cast<size_t>(block_) * kMinRingBlocks,
               us_to_frames(start_delay_us_) + granted_frames_ + 2 * static_cast<size_t>(block_));
  ring_ = std::make_unique<FrameRing>(capacity);
  prefill_silence();
  ready_us_ = pa_rtclock_now();
  last_take_us_ = ready_us_;
  return true;
}

// A sink that rewinds to mix a new stream in has already handed its monitor what it rendered
// there, and the first frames it takes are lost (a null sink lost the first 50 ms, its buffer):
// they are silence. No more than the buffer asked for, whatever was granted: the silence is
// latency for the rest of the run.
void PulseOutput::prefill_silence() {
  const size_t frames =
      std::min(granted_frames_, static_cast<size_t>(block_) * static_cast<size_t>(kServerBlocks));
  size_t bytes_left = frames * kFrameBytes;
  while (bytes_left > 0) {
    void* buffer = nullptr;
    size_t bytes = bytes_left;
    if (pa_stream_begin_write(stream_, &buffer, &bytes) < 0 || buffer == nullptr) return;
    bytes = std::min(bytes, bytes_left);
    std::memset(buffer, 0, bytes);
    pa_stream_write(stream_, buffer, bytes, nullptr, 0, PA_SEEK_RELATIVE);
    bytes_left -= bytes;
  }
}

bool PulseOutput::server_stalled(pa_usec_t now) const {
  const pa_usec_t patience = granted_us_ + frames_to_us(static_cast<uint64_t>(block_));
  return now > last_take_us_.load() + patience && now > ready_us_ + start_delay_us_ + patience;
}

void PulseOutput::count_dropped(uint64_t frames, bool* episode, const char* what) {
  const uint64_t total = dropped_frames_.fetch_add(frames) + frames;
  if (*episode) return;
  *episode = true;
  // Once per episode, and at most once a second: a server that keeps stalling for a moment
  // does not flood the log (the count says what the lines left out).
  const pa_usec_t now = pa_rtclock_now();
  pa_usec_t last = last_drop_line_us_.load();
  if (last != 0 && now < last + PA_USEC_PER_SEC) return;
  if (!last_drop_line_us_.compare_exchange_strong(last, now)) return;
  const auto block = static_cast<uint64_t>(block_);
  log_warning("live output: %s (%llu blocks dropped so far)", what,
              static_cast<unsigned long long>((total + block - 1) / block));
}

uint64_t PulseOutput::dropped_blocks() const {
  const auto block = static_cast<uint64_t>(block_);
  return block == 0 ? 0 : (dropped_frames_.load() + block - 1) / block;
}

void PulseOutput::write(const float* left, const float* right, int count) {
  if (stream_failed_.load()) return;
  const auto frames = static_cast<size_t>(count);
  // A full ring while the server takes audio: the app runs ahead of the sound card and waits
  // for it, at most one block. A stalled server's backlog is trimmed instead (pump()).
  if (ring_->free_frames() < frames && !server_stalled(pa_rtclock_now())) {
    std::unique_lock<std::mutex> lock(room_mutex_);
    const auto one_block = std::chrono::microseconds(frames_to_us(frames));
    room_.wait_for(lock, one_block, [&] { return ring_->free_frames() >= frames; });
  }
  if (ring_->push(left, right, frames)) {
    dropping_ = false;
  } else {
    count_dropped(frames, &dropping_,
                  "the sound server took no audio for a whole block; the block is dropped");
  }
}

void PulseOutput::pump() {
  if (ring_ == nullptr || stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY) {
    return;
  }
  const pa_usec_t now = pa_rtclock_now();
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
  if (took || wanted > 0) {
    // Taken, or asked for: the server is playing.
    last_take_us_ = now;
    trimming_ = false;
  }
  if (took) {
    { std::lock_guard<std::mutex> lock(room_mutex_); }
    room_.notify_one();
  } else if (!closing_.load() && server_stalled(now)) {
    // Keep only what the server's buffer holds, the newest audio: when the server takes audio
    // again it plays the app's present, not the past it missed.
    const size_t dropped = ring_->discard_oldest(granted_frames_);
    if (dropped > 0) {
      const std::string what = "the sound server has taken no audio for " +
                               std::to_string(as_ms(now - last_take_us_.load())) +
                               " ms; the oldest audio is dropped to keep " +
                               std::to_string(as_ms(granted_us_)) + " ms queued";
      count_dropped(dropped, &trimming_, what.c_str());
    }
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
  const uint64_t count = output->underruns_.fetch_add(1) + 1;
  if (count == 1) {
    log_warning(
        "live output: underrun, the server played silence because a block came late "
        "(counted, not logged again)");
  }
}

void PulseOutput::on_tick(pa_mainloop_api*, pa_time_event* event, const struct timeval*,
                          void* self) {
  PulseOutput* output = as_output(self);
  output->pump();
  pa_threaded_mainloop_signal(output->mainloop_, 0);
  pa_context_rttime_restart(output->context_, event, pa_rtclock_now() + kTickUs);
}

void PulseOutput::on_answer(pa_stream*, int, void* self) {
  PulseOutput* output = as_output(self);
  output->answered_ = true;
  pa_threaded_mainloop_signal(output->mainloop_, 0);
}

void PulseOutput::on_operation_done(pa_stream*, int, void* self) {
  PulseOutput* output = as_output(self);
  output->operation_done_ = true;
  pa_threaded_mainloop_signal(output->mainloop_, 0);
}

void PulseOutput::drain() {
  closing_ = true;
  const pa_usec_t start = pa_rtclock_now();
  pa_threaded_mainloop_lock(mainloop_);
  // What is queued plays out within its own duration (and what is left of the delay the server
  // announced at the start), plus a margin. A server that does not even answer a question
  // within kDrainDeadlineUs is stopped, and not waited for.
  const pa_usec_t start_delay_left =
      ready_us_ + start_delay_us_ > start ? ready_us_ + start_delay_us_ - start : 0;
  const pa_usec_t deadline = start + start_delay_left + frames_to_us(ring_->available_frames()) +
                             granted_us_ + kDrainDeadlineUs;
  const pa_usec_t answer_deadline = start + kDrainDeadlineUs;
  answered_ = false;
  pa_operation* question = pa_stream_update_timing_info(stream_, on_answer, this);
  if (question != nullptr) pa_operation_unref(question);
  auto given_up = [&] {
    return stream_failed_.load() || (!answered_ && pa_rtclock_now() >= answer_deadline);
  };
  bool ok = wait_until(deadline, [&] {
    return ring_->available_frames() == 0 || given_up() || server_stalled(pa_rtclock_now());
  });
  ok = ok && !given_up() && ring_->available_frames() == 0;
  if (ok && pa_stream_get_state(stream_) == PA_STREAM_READY) {
    operation_done_ = false;
    pa_operation* operation = pa_stream_drain(stream_, on_operation_done, this);
    ok = operation != nullptr && wait_until(deadline, [&] {
           return operation_done_ || given_up() ||
                  pa_operation_get_state(operation) != PA_OPERATION_RUNNING ||
                  pa_stream_get_state(stream_) != PA_STREAM_READY;
         });
    ok = ok && operation_done_;
    if (operation != nullptr) pa_operation_unref(operation);
  }
  const size_t left = ring_->available_frames();
  pa_threaded_mainloop_unlock(mainloop_);
  if (!ok && !stream_failed_.load()) {
    log_warning(
        "live output: the sound server %s; closed after %llu ms without the last %llu ms of "
        "audio",
        answered_ ? "did not play out what was queued" : "does not answer (stopped?)",
        as_ms(pa_rtclock_now() - start), as_ms(frames_to_us(left) + granted_us_));
  }
}

void PulseOutput::close() {
  if (mainloop_ == nullptr) return;
  pa_threaded_mainloop_lock(mainloop_);
  if (tick_ != nullptr) {
    pa_threaded_mainloop_get_api(mainloop_)->time_free(tick_);
    tick_ = nullptr;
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
             static_cast<unsigned long long>(dropped_blocks()));
  }
  close();
}

}  // namespace halvo_ref
