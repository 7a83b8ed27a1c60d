/*
 * Turns a capture into text on standard output, either record by record or as totals. Both
 * functions pull events from the reader until it has no more, so each uses up the reader it is
 * given. The frame count and the closing line about where the capture ends are read from that same
 * reader, and the totals are right only once the loop has finished.
 */
#include "report.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

#include "call_text.h"

namespace halvo_replay {

using halvo_capture::Event;
using halvo_capture::kExports;

void print_dump(halvo_capture::CaptureReader* reader) {
  // Lives outside the loop so that one context numbering serves the whole dump.
  halvo_capture::ContextNumbers contexts;
  Event event;
  while (reader->next(&event)) {
    const bool call = event.type == Event::Type::kCall;
    // A call's frame is the number of updates before it; an update closes its own frame.
    const uint64_t frame =
        reader->frames() - (call && event.call.id == halvo_capture::kUpdateId ? 1 : 0);
    if (call) {
      std::printf("frame %" PRIu64 " %.6f s thread %u %s\n", frame,
                  reader->seconds(event.call.time_ns), event.call.thread,
                  halvo_capture::call_text(event.call, &contexts).c_str());
    } else {
      std::printf("frame %" PRIu64 " %s\n", frame, halvo_capture::record_text(event).c_str());
    }
  }
  std::printf("%s\n", reader->where_it_ends().c_str());
}

void print_summary(halvo_capture::CaptureReader* reader) {
  const halvo_capture::FileHeader& h = reader->header();
  std::printf("capture format %u.%u, process %u, client interface %d.%d%s\n", h.major, h.minor,
              h.pid, h.client_major, h.client_minor,
              (h.flags & halvo_capture::kHeaderFlagSync) != 0 ? ", written after every frame" : "");
  std::map<int, uint64_t> per_function;
  std::map<uint32_t, uint32_t> threads;
  std::vector<halvo_capture::FileFacts> files;
  std::vector<std::string> engines;
  // Times are in nanoseconds; first and last mean something only when calls is above zero, which
  // the duration line checks.
  uint64_t calls = 0, sources[3] = {}, first = 0, last = 0;
  Event event;
  while (reader->next(&event)) {
    switch (event.type) {
      case Event::Type::kCall: {
        const halvo_capture::Call& c = event.call;
        if (calls++ == 0) first = c.time_ns;
        last = c.time_ns;
        ++per_function[c.id];
        // A zero kernel id is skipped so that it can't overwrite one already known for this
        // thread.
        if (c.kernel_tid != 0) threads[c.thread] = c.kernel_tid;
        // Relies on the three create functions having consecutive export ids, in the order sound
        // object, soundfield, sound channel; reordering the exports would miscount. The id one
        // above the first gives kind 1, a soundfield.
        const int kind = c.id - halvo_capture::export_id("vexa_audio_create_sound_object");
        // The low 32 bits are read as signed, so 0xFFFFFFFF becomes -1 and the failed creation
        // isn't counted.
        if (kind >= 0 && kind < 3 && static_cast<int32_t>(c.result[0].bits) >= 0) ++sources[kind];
        break;
      }
      case Event::Type::kThread:
        threads[event.call.thread] = event.call.kernel_tid;
        break;
      case Event::Type::kFile:
        files.push_back(event.file);
        break;
      case Event::Type::kEngineVersion:
        engines.push_back(halvo_capture::record_text(event));
        break;
      default:
        break;
    }
  }
  std::printf("frames: %" PRIu64 "\n", reader->frames());
  std::printf("duration: %.3f s (first call to last)\n",
              calls > 0 ? static_cast<double>(last - first) * 1e-9 : 0.0);
  std::printf("calls: %" PRIu64 "\n", calls);
  // Lists only functions called at least once, in id order.
  for (const auto& [id, count] : per_function) {
    std::printf("  %-52s %" PRIu64 "\n", kExports[id].name, count);
  }
  std::printf("sources created: %" PRIu64 " sound objects, %" PRIu64 " soundfields, %" PRIu64
              " sound channels\n",
              sources[0], sources[1], sources[2]);
  std::printf("files: %zu\n", files.size());
  for (const auto& f : files) {
    // Wrapped in an event again because record_text takes a whole event.
    Event e;
    e.type = Event::Type::kFile;
    e.file = f;
    std::printf("  %s\n", halvo_capture::record_text(e).c_str());
  }
  for (const std::string& line : engines) std::printf("%s\n", line.c_str());
  std::printf("threads: %zu\n", threads.size());
  for (const auto& [number, tid] : threads) std::printf("  thread %u: kernel id %u\n", number, tid);
  std::printf("dropped frames: %" PRIu64 "\n", reader->dropped_frames());
  std::printf("%s\n", reader->where_it_ends().c_str());
}

}  // namespace halvo_replay
