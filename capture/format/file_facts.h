// Size and XXH3-128 content hash of a file the app named, read by that name from the process's
// working folder, on the writer thread (never on the app's).
#pragma once

#include <string>

#include "events.h"

namespace halvo_capture {

FileFacts file_facts(const std::string& name);

}  // namespace halvo_capture
