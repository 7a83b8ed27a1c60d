// libFuzzer target: arbitrary bytes as a capture file, read to the end and printed as
// halvo-replay --dump prints it. A capture that halvo-replay is handed may be cut, damaged or
// not a capture at all; reading it must never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "call_text.h"
#include "capture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  halvo_capture::CaptureReader reader;
  std::string error;
  if (!reader.open(std::vector<uint8_t>(data, data + size), &error)) return 0;
  size_t text = 0;
  for (halvo_capture::Event event; reader.next(&event);) {
    text += event.type == halvo_capture::Event::Type::kCall
                ? halvo_capture::call_text(event.call).size()
                : halvo_capture::record_text(event).size();
  }
  text += reader.where_it_ends().size();
  return text == 0 ? -1 : 0;
}
