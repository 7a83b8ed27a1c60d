// The binaural decoder of each SOFA file as world clients share it. Designing one takes a good
// part of a second and contexts are created far more often, so the design is made by the first
// world client that asks for it and shared, immutable, by every client that renders with it at
// the same time, together with its spectra cut for each partition size in use. One registry
// for the process holds them by weak reference, keyed by the file's identity: once the last
// world client rendering with a design is deleted, the design and its spectra are freed, so a
// long-lived process that rewrites or replaces its HRTF file keeps none of the old versions.
// (Two things stay for the whole process, bounded whatever the files: FFTW's plans, one per
// transform size, in fft.h; and the one spherical-harmonic rotator, in sh_rotation.h.)
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "decoder_design.h"
#include "partitioned_convolver.h"

namespace halvo_ref {

// What a world client holds of a shared decoder.
struct SharedDecoder {
  std::shared_ptr<const DecoderFilters> filters;
  // The filters' spectra, cut for the partition of the client's block size.
  std::shared_ptr<const PartitionedFilters> spectra;
};

// The decoder of the file `path` names now (a relative name from the current directory; a
// file changed on disk since is designed again) with its spectra for blocks of `block`
// samples, or false with the reason in *error (any failure, including running out of memory,
// ends here and is not kept: a later call tries again).
bool shared_decoder_for(const std::string& path, int block, SharedDecoder* out, std::string* error);

// The designs some world client still holds (the registry's size once the others are gone).
size_t shared_decoder_designs();

}  // namespace halvo_ref
