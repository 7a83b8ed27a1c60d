// The walk both render modes make through a source's samples in one update.
#pragma once

#include <algorithm>
#include <cstddef>

#include "assets/sound_data.h"

namespace halvo_ref {

// Calls body(offset, span) for consecutive spans of `count` samples read from *cursor, each
// ending where the gain ramp (its first `ramp` samples) ends, the data ends or the block ends,
// so that a span is either wholly on the ramp or wholly past it. A looping source wraps to its
// start; a one-shot stops at its end with *ended set.
template <typename Body>
void for_each_span(const SoundData& data, bool looping, size_t* cursor, bool* ended, int ramp,
                   int count, Body&& body) {
  int offset = 0;
  while (offset < count) {
    size_t limit = static_cast<size_t>(count - offset);
    if (offset < ramp) limit = std::min(limit, static_cast<size_t>(ramp - offset));
    const int span = static_cast<int>(std::min(limit, data.frames - *cursor));
    body(offset, span);
    *cursor += static_cast<size_t>(span);
    offset += span;
    if (*cursor == data.frames) {
      *cursor = 0;
      if (!looping) {
        *ended = true;
        return;
      }
    }
  }
}

}  // namespace halvo_ref
