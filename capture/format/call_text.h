// One line of text for each call and record of a capture (halvo-replay --dump): the export,
// each argument by name, floats in full precision with their bits, the result and the values
// the call wrote back. Lines can be diffed and grepped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "events.h"

namespace halvo_capture {

// Contexts by number, 1, 2, ... in order of first sight, so that two runs' lines compare.
class ContextNumbers {
 public:
  std::string name(uint64_t bits);

 private:
  std::vector<uint64_t> seen_;
};

// "vexa_audio_set_sound_volume(context=0x5581c2a0, sound_id=3, volume=0.5 [0x3f000000]) = 0";
// with numbers, contexts are shown as #1, #2, ... ("context=#1").
std::string call_text(const Call& call, ContextNumbers* numbers = nullptr);

// The same for the capture's own records: files, dropped frames, engine versions, the end.
std::string record_text(const Event& event);

// A float's bits as "%.9g [0x%08x]": enough digits to read back the same float.
std::string float_text(uint32_t bits);

// The content hash as 32 hex digits.
std::string hash_text(const uint8_t (&hash)[16]);

}  // namespace halvo_capture
