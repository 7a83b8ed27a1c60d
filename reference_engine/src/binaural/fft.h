// Real FFTs (single precision; spectra of size / 2 + 1 interleaved complex bins, re, im, re,
// im, ...) through the FFT library the engine is built with: FFTW (the default) or KissFFT
// (VEXA_REF_FFT=kissfft, for an engine under permissive licences only; fft_backend.h). Plans
// are made once per size for the whole process, under a lock (FFTW's planner is not
// thread-safe), and kept; running a plan is thread-safe and, at the sizes
// fft_size_is_fast() accepts, allocates nothing.
#pragma once

#include <cstddef>
#include <memory>

namespace halvo_ref {

class RealFft {
 public:
  // The transform of `size` real samples (size / 2 + 1 bins); null for an odd size or one the
  // library cannot plan.
  static const RealFft* of_size(int size);
  ~RealFft();

  int size() const { return size_; }
  int bins() const { return size_ / 2 + 1; }
  // Unnormalised: inverse(forward(x)) = size * x. Arrays must be aligned as fft_floats()
  // returns them (at a multiple of 16 floats from its start is enough).
  void forward(float* time, float* spectrum) const;
  // Overwrites the spectrum.
  void inverse(float* spectrum, float* time) const;

 private:
  RealFft() = default;
  int size_ = 0;
  void* plan_ = nullptr;
};

// Whether the library transforms `size` at full speed and without allocating: the sizes a
// block's convolution may use (FFTW: no prime factor above 7; KissFFT: size / 2 with none
// above 5, beyond which its butterflies allocate scratch on every call).
bool fft_size_is_fast(int size);

// Float arrays aligned as the library's SIMD code needs them, zeroed.
struct FftFree {
  void operator()(float* p) const;
};
using FftFloats = std::unique_ptr<float[], FftFree>;
// Throws std::bad_alloc if it cannot allocate.
FftFloats fft_floats(size_t count);

}  // namespace halvo_ref
