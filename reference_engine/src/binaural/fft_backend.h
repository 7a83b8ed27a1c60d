// What fft.cpp needs of an FFT library; fft_fftw.cpp and fft_kissfft.cpp each provide it, and
// the build links one (VEXA_REF_FFT).
#pragma once

#include <cstddef>

namespace halvo_ref {
namespace fft_backend {

// Plans both directions of a real transform of an even `size`; null if the library cannot.
// Called under fft.cpp's lock.
void* plan(int size);
void destroy(void* plan);
void forward(const void* plan, float* time, float* spectrum);
void inverse(const void* plan, float* spectrum, float* time);
bool is_fast(int size);
float* allocate(size_t count);  // aligned; null if out of memory
void release(float* p);

}  // namespace fft_backend
}  // namespace halvo_ref
