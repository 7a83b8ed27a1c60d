/*
 * Reads a capture held whole in memory and hands out its events one at a time. open checks the
 * header and must succeed before next, which refills a queue through read_chunk whenever it runs
 * empty. A chunk is checked for size, checksum, sequence and decompression, then decoded in full,
 * so a damaged one yields no events. Once reading stops, where_it_ends describes the stop from the
 * counters and flags that next and read_chunk keep.
 */
#include "capture_reader.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <xxhash.h>
#include <zstd.h>

namespace halvo_capture {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The casts
// come before the shifts because a uint8_t promotes to int, where a high byte shifted by 24 would
// not fit.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t le64(const uint8_t* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

std::string format_seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

}  // namespace

bool CaptureReader::open_file(const std::string& path, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
  }
  // Asked before fclose, after which the stream may not be used. fread returns 0 at the end of the
  // file and on an error alike.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    *error = path + ": read error";
    return false;
  }
  if (!open(std::move(bytes), error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool CaptureReader::open(std::vector<uint8_t> bytes, std::string* error) {
  bytes_ = std::move(bytes);
  const uint8_t* p = bytes_.data();
  if (bytes_.size() < sizeof kFileMagic || std::memcmp(p, kFileMagic, sizeof kFileMagic) != 0) {
    *error = "not a halvo capture (it does not start with HALVOCAP)";
    return false;
  }
  // Twelve bytes reach just past the two version numbers, enough to judge the version before the
  // full header is required.
  if (bytes_.size() < 12) {
    *error = "a halvo capture cut inside its header";
    return false;
  }
  header_.major = le16(p + 8);
  header_.minor = le16(p + 10);
  // Tested ahead of size and checksum, so a capture of another major version is reported as such
  // and not as damaged.
  if (header_.major != kFormatMajor) {
    char line[160];
    std::snprintf(line, sizeof line, "capture format %u.%u, this reader reads format %u.x only%s",
                  header_.major, header_.minor, kFormatMajor,
                  header_.major > kFormatMajor ? ": it is newer, use a newer halvo-replay" : "");
    *error = line;
    return false;
  }
  if (bytes_.size() < kHeaderSize) {
    *error = "a halvo capture cut inside its header";
    return false;
  }
  // The checksum covers bytes 0 to 55 and is stored right after them, at 56.
  if (XXH64(p, 56, 0) != le64(p + 56)) {
    *error = "the capture's header is damaged (its checksum does not match)";
    return false;
  }
  header_.header_size = le32(p + 12);
  // A header larger than kHeaderSize is accepted: chunks start at header_size, so the extra bytes
  // are skipped.
  if (header_.header_size < kHeaderSize || header_.header_size > bytes_.size()) {
    *error = "the capture's header gives an impossible size";
    return false;
  }
  header_.start_monotonic_ns = le64(p + 16);
  header_.start_realtime_ns = static_cast<int64_t>(le64(p + 24));
  header_.pid = le32(p + 32);
  header_.flags = le32(p + 36);
  header_.client_major = static_cast<int32_t>(le32(p + 40));
  header_.client_minor = static_cast<int32_t>(le32(p + 44));
  header_.ring_bytes = le32(p + 48);
  at_ = header_.header_size;
  // Until a call has been handed out, where_it_ends gives the capture's start as its time.
  last_time_ = header_.start_monotonic_ns;
  return true;
}

// Queues the events of the chunk at at_. On failure at_, pending_ and the frame count stay as they
// were, and stop_reason_ tells why.
bool CaptureReader::read_chunk() {
  const size_t start = at_;
  if (at_ == bytes_.size()) {
    // next runs this with an empty queue, so a closing record in an earlier chunk has already set
    // ended_normally_.
    stop_reason_ = ended_normally_ ? "" : "without its closing record";
    return false;
  }
  char where[64];
  std::snprintf(where, sizeof where, "at byte %zu", start);
  if (bytes_.size() - at_ < kChunkHeaderSize) {
    stop_reason_ = std::string("in a chunk cut short ") + where;
    damaged_ = true;
    return false;
  }
  const uint8_t* h = bytes_.data() + at_;
  const uint32_t compressed = le32(h + 4);
  const uint32_t raw = le32(h + 8);
  // Both sizes are bounded before they are used, so a corrupt header cannot ask for a huge buffer
  // below.
  if (le32(h) != kChunkMagic || compressed > kMaxChunkBytes || raw > kMaxChunkBytes) {
    stop_reason_ = std::string("in a damaged chunk header ") + where;
    damaged_ = true;
    return false;
  }
  // Subtracting cannot wrap, since the header was just found to fit.
  if (bytes_.size() - at_ - kChunkHeaderSize < compressed) {
    stop_reason_ = std::string("in a chunk cut short ") + where;
    damaged_ = true;
    return false;
  }
  const uint8_t* data = h + kChunkHeaderSize;
  // The seed is the eight bytes at h + 4, which are the two sizes, so a change to either fails the
  // check as surely as a change to the data.
  if (XXH3_64bits_withSeed(data, compressed, le64(h + 4)) != le64(h + 16)) {
    stop_reason_ = std::string("in a damaged chunk (checksum) ") + where;
    damaged_ = true;
    return false;
  }
  // A chunk states how many frames came before it. After chunks with 100 updates and 20 dropped
  // frames the next must say 120; a lost or repeated chunk breaks the count.
  if (le32(h + 12) != frames_in_chunks_) {
    stop_reason_ = std::string("in a chunk out of sequence ") + where;
    damaged_ = true;
    return false;
  }
  std::vector<uint8_t> plain(raw);
  const size_t got = ZSTD_decompress(plain.data(), plain.size(), data, compressed);
  if (ZSTD_isError(got) || got != raw) {
    stop_reason_ = std::string("in a chunk that does not decompress ") + where;
    damaged_ = true;
    return false;
  }
  // The whole chunk is decoded before any of it is handed out.
  std::deque<Event> events;
  ByteReader in(plain.data(), plain.size());
  decoder_.begin_chunk();
  uint64_t updates = 0;
  while (!in.at_end()) {
    Event event;
    std::string error;
    if (!decoder_.next(&in, &event, &error)) {
      stop_reason_ = "in a chunk whose records are damaged (" + error + ") " + where;
      damaged_ = true;
      return false;
    }
    if (event.type == Event::Type::kCall && event.call.id == kUpdateId) ++updates;
    // Dropped frames count as updates, to keep the sum in step with the next chunk's number.
    if (event.type == Event::Type::kDropped) updates += event.dropped_frames;
    events.push_back(std::move(event));
  }
  // Committed once the whole chunk has decoded, so a damaged chunk adds nothing to the count.
  frames_in_chunks_ += updates;
  at_ += kChunkHeaderSize + compressed;
  for (Event& e : events) pending_.push_back(std::move(e));
  return true;
}

bool CaptureReader::next(Event* event) {
  // A loop, because a valid chunk may hold no records and leave the queue empty.
  while (pending_.empty()) {
    if (finished_ || !read_chunk()) {
      // Makes the end final: later calls return false without reading the same chunk again.
      finished_ = true;
      return false;
    }
  }
  *event = std::move(pending_.front());
  pending_.pop_front();
  switch (event->type) {
    case Event::Type::kCall:
      last_time_ = event->call.time_ns;
      // frames_ counts what has been handed out, while frames_in_chunks_ runs ahead by what is
      // still queued.
      if (event->call.id == kUpdateId) ++frames_;
      break;
    case Event::Type::kDropped:
      dropped_frames_ += event->dropped_frames;
      frames_ += event->dropped_frames;
      break;
    case Event::Type::kEnd:
      ended_normally_ = true;
      break;
    default:
      break;
  }
  return true;
}

// Meant for after next has returned false; earlier, the counts cover just the events taken so far.
std::string CaptureReader::where_it_ends() const {
  char frames[96];
  std::snprintf(frames, sizeof frames, "after frame %" PRIu64 " (%s)", frames_,
                format_seconds(seconds(last_time_)).c_str());
  // Both flags can be set, when damaged bytes follow the closing record; that is told as damage.
  if (ended_normally_ && !damaged_) {
    return std::string("the capture ends normally ") + frames;
  }
  if (!damaged_) {
    return std::string("the capture ends ") + frames +
           " without its closing record (the app stopped before closing it, or its disk was "
           "full); everything up to there is whole";
  }
  return std::string("the capture ends ") + frames + ", the last whole frame: it stops " +
         stop_reason_;
}

}  // namespace halvo_capture
