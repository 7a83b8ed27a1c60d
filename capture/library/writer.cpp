#include "writer.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <xxhash.h>

#include "capture_log.h"
#include "file_facts.h"
#include "recorder.h"

namespace halvo_capture {

namespace {

constexpr uint64_t kSecondNs = 1000000000;
constexpr int kZstdLevel = 3;
// Taken out records beyond this are written even in the middle of a frame.
constexpr size_t kMaxPendingWords = 4u << 20;

uint64_t now_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * kSecondNs + static_cast<uint64_t>(now.tv_nsec);
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
  put32(p, static_cast<uint32_t>(v));
  put32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

Writer::Writer(Ring* ring, int fd, std::string path, bool sync, TickClock clock)
    : ring_(ring),
      fd_(fd),
      path_(std::move(path)),
      sync_(sync),
      clock_(clock),
      encoder_(file_facts) {
  zstd_ = ZSTD_createCCtx();
  pending_.reserve(1 << 16);
}

Writer::~Writer() { ZSTD_freeCCtx(zstd_); }

bool Writer::write_header(const FileHeader& h) {
  uint8_t bytes[kHeaderSize] = {};
  std::memcpy(bytes, kFileMagic, sizeof kFileMagic);
  bytes[8] = static_cast<uint8_t>(h.major);
  bytes[9] = static_cast<uint8_t>(h.major >> 8);
  bytes[10] = static_cast<uint8_t>(h.minor);
  bytes[11] = static_cast<uint8_t>(h.minor >> 8);
  put32(bytes + 12, h.header_size);
  put64(bytes + 16, h.start_monotonic_ns);
  put64(bytes + 24, static_cast<uint64_t>(h.start_realtime_ns));
  put32(bytes + 32, h.pid);
  put32(bytes + 36, h.flags);
  put32(bytes + 40, static_cast<uint32_t>(h.client_major));
  put32(bytes + 44, static_cast<uint32_t>(h.client_minor));
  put32(bytes + 48, h.ring_bytes);
  put64(bytes + 56, XXH64(bytes, 56, 0));
  last_write_ns_ = now_ns();
  return write_all(bytes, sizeof bytes);
}

void Writer::start() {
  thread_ = std::thread([this] { run(); });
}

void Writer::stop(bool dropping, uint64_t dropped_calls, uint64_t dropped_updates) {
  stopping_.store(true, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
  clock_.refresh();
  drain();
  if (dropping && !failed_) {
    const uint64_t ns = clock_.to_ns(read_ticks());
    drop_frames(dropped_updates, dropped_calls, static_cast<uint32_t>(ns),
                static_cast<uint32_t>(ns >> 32));
  }
  write_chunk(pending_.size(), true);
  close(fd_);
}

bool Writer::write_all(const void* data, size_t size) {
  if (failed_) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t done = write(fd_, p, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      const int error = done < 0 ? errno : ENOSPC;
      // One line; from here on the app's calls are only forwarded. The file keeps every whole
      // chunk written so far, and a reader says where it ends.
      log_line(ANDROID_LOG_ERROR, "capture %s: write failed (%s): the capture stops here",
               path_.c_str(), std::strerror(error));
      failed_ = true;
      g_recorder.fast.store(false, std::memory_order_relaxed);
      g_recorder.recording.store(false, std::memory_order_relaxed);
      return false;
    }
    p += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

void Writer::take(const uint32_t* record) {
  const uint32_t header = record[0];
  const uint32_t words = raw_words(header);
  // The calling thread wrote ticks; the file holds CLOCK_MONOTONIC nanoseconds.
  const uint64_t ns = clock_.to_ns(record[2] | static_cast<uint64_t>(record[3]) << 32);
  const auto ns_low = static_cast<uint32_t>(ns);
  const auto ns_high = static_cast<uint32_t>(ns >> 32);
  if ((raw_flags(header) & kRawResync) != 0) {
    // The buffer was full: the frame in progress then lost calls, and so did every frame up to
    // this update. Drop what was taken of that frame and this update, and say how much went.
    const uint32_t* counts =
        record + kRawFixedWords + ((raw_flags(header) & kRawNewThread) ? 1 : 0);
    drop_frames(static_cast<uint64_t>(counts[1]) + 1, static_cast<uint64_t>(counts[0]) + 1, ns_low,
                ns_high);
    // The thread's first record may have been this one: its number must still be announced.
    if ((raw_flags(header) & kRawNewThread) != 0) {
      const uint32_t announce[8] = {raw_header(8, kTagThread, 0), record[1], ns_low, ns_high,
                                    record[kRawFixedWords],       0,         0,      0};
      pending_.insert(pending_.end(), announce, announce + 8);
      frame_end_ = pending_.size();
    }
    return;
  }
  const size_t at = pending_.size();
  pending_.insert(pending_.end(), record, record + words);
  pending_[at + 2] = ns_low;
  pending_[at + 3] = ns_high;
  if (raw_tag(header) == kUpdateId) {
    frame_end_ = pending_.size();
  }
  if (raw_tag(header) < kExportCount) ++calls_recorded_;
}

// Drops what was taken of the frame in progress and puts a marker in its place.
void Writer::drop_frames(uint64_t frames, uint64_t calls, uint32_t time_low, uint32_t time_high) {
  for (size_t at = frame_end_; at < pending_.size(); at += raw_words(pending_[at])) ++calls;
  pending_.resize(frame_end_);
  const uint32_t marker[8] = {raw_header(8, kTagDropped, 0),
                              0,
                              time_low,
                              time_high,
                              static_cast<uint32_t>(frames),
                              static_cast<uint32_t>(frames >> 32),
                              static_cast<uint32_t>(calls),
                              static_cast<uint32_t>(calls >> 32)};
  pending_.insert(pending_.end(), marker, marker + 8);
  frame_end_ = pending_.size();
}

bool Writer::drain() {
  bool any = false;
  for (const uint32_t* record; (record = ring_->peek()) != nullptr;) {
    if (!failed_) take(record);  // after a failed write, calls still in flight are let go
    ring_->pop();
    any = true;
  }
  if (any) ring_->hand_back();
  return any;
}

void Writer::write_chunk(size_t words, bool closing) {
  if (failed_ || (words == 0 && !closing)) return;
  plain_.clear();
  encoder_.begin_chunk();
  uint64_t frames = 0;
  for (size_t at = 0; at < words; at += raw_words(pending_[at])) {
    const uint32_t* record = &pending_[at];
    const uint32_t tag = raw_tag(record[0]);
    if (tag == kTagDropped) {
      const uint64_t dropped = record[4] | static_cast<uint64_t>(record[5]) << 32;
      encoder_.add_dropped(dropped, record[6] | static_cast<uint64_t>(record[7]) << 32, &plain_);
      frames += dropped;
    } else {
      encoder_.add_record(record, &plain_);
      if (tag == kUpdateId) ++frames;
    }
  }
  if (closing) encoder_.add_end(calls_recorded_, &plain_);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(words));
  frame_end_ = frame_end_ > words ? frame_end_ - words : 0;
  if (plain_.empty()) return;

  packed_.resize(kChunkHeaderSize + ZSTD_compressBound(plain_.size()));
  const size_t packed =
      ZSTD_compressCCtx(zstd_, packed_.data() + kChunkHeaderSize, packed_.size() - kChunkHeaderSize,
                        plain_.data(), plain_.size(), kZstdLevel);
  if (ZSTD_isError(packed)) {
    log_line(ANDROID_LOG_ERROR, "capture %s: zstd: %s: the capture stops here", path_.c_str(),
             ZSTD_getErrorName(packed));
    failed_ = true;
    g_recorder.fast.store(false, std::memory_order_relaxed);
    g_recorder.recording.store(false, std::memory_order_relaxed);
    return;
  }
  uint8_t* h = packed_.data();
  put32(h, kChunkMagic);
  put32(h + 4, static_cast<uint32_t>(packed));
  put32(h + 8, static_cast<uint32_t>(plain_.size()));
  put32(h + 12, static_cast<uint32_t>(frames_written_));
  put64(h + 16, XXH3_64bits_withSeed(h + kChunkHeaderSize, packed,
                                     packed | static_cast<uint64_t>(plain_.size()) << 32));
  frames_written_ += frames;
  write_all(h, kChunkHeaderSize + packed);
  last_write_ns_ = now_ns();
}

void Writer::run() {
  // A first span for the tick rate before any record is converted.
  const timespec settle = {0, 2000000};
  nanosleep(&settle, nullptr);
  while (!stopping_.load(std::memory_order_acquire)) {
    clock_.refresh();
    const bool any = drain();
    const uint64_t now = now_ns();
    const uint64_t since = now - last_write_ns_;
    if (frame_end_ > 0 && (sync_ || since >= kSecondNs / 2)) {
      write_chunk(frame_end_, false);
    } else if (!pending_.empty() && (since >= kSecondNs || pending_.size() > kMaxPendingWords)) {
      write_chunk(pending_.size(), false);  // no frame has ended for a second
    }
    if (!any) {
      const timespec pause = {0, sync_ ? 1000000 : 4000000};
      nanosleep(&pause, nullptr);
    }
  }
}

}  // namespace halvo_capture
