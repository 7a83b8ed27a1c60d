// The binaural decoder of each SOFA file, designed the first time a world client asks for it
// and shared, immutable, by every later one in the process (a design takes a good part of a
// second; contexts are created far more often).
#pragma once

#include <memory>
#include <string>

#include "decoder_design.h"

namespace halvo_ref {

// The decoder designed from the file `path` names now (a relative name from the current
// directory; a file changed on disk since is designed again), or null with the reason in
// *error (any failure, including running out of memory, ends here and is not kept: a later
// call tries again).
std::shared_ptr<const DecoderFilters> decoder_filters_for(const std::string& path,
                                                          std::string* error);

}  // namespace halvo_ref
