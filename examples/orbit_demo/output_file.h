// The WAV the engine writes and the demo reads back, checked before the engine is created: a
// device, a FIFO, a socket or a folder in its place is refused by its kind (/dev/full would
// take nothing, a FIFO would wait for a reader, and the picture would land beside it), and a
// file that cannot be created or opened is refused with the system's cause.
#pragma once

#include <string>

namespace orbit_demo {

// True if path is a regular file that can be written, or can be created (the probe file is
// removed again); otherwise false with one line in *error.
bool check_output_file(const std::string& path, std::string* error);

}  // namespace orbit_demo
