// The circular autocorrelation of S samples (a power of two): their power
// spectrum transformed back, in place.
//
// The power spectrum P is real and even, so its inverse transform is a
// cosine transform of its N + 1 = S/2 + 1 distinct values (a type-I DCT).
// That is taken with a real transform of N instead of the complex-to-real
// one of S: the N values
//
//   y[k] = (P[k] + P[N - k]) / 2 - sin(pi k / N) (P[k] - P[N - k])
//
// transform to F[2m] = Re Y[m] and F[2m + 1] - F[2m - 1] = -Im Y[m], with
// F[1] = (P[0] - P[N]) / 2 + sum P[k] cos(pi k / N) taken directly, and
// r[n] = 2 F[n] / S (r[S - n] = r[n]). The odd values' running sum and
// F[1] are kept in double. Cost per run: the forward transform of S, one
// of N and five passes of N in SSE registers (the odd values' running sum
// scalar, eight stretches side by side). FFTW's c2r of 8192 measured about
// four times its r2c of 4096 (13.9 against 3.5 us), and the pitch mode at
// 4096-sample frames about 17 % cheaper for it. Sizes below 32 take the
// plain inverse.
//
// SetSize plans both transforms and fills the tables (allocates: owners
// call it at configuration); Run allocates nothing, takes no lock and
// throws nothing.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/spectral/ZFFT.h"

class ZAutocorrelationTransform {
 public:
  // Nothing happens when s is the current size.
  void SetSize(int32_t s);
  int32_t Size() const { return forward_.Size(); }

  // work holds the S samples; afterwards their circular autocorrelation,
  // lag 0 first, scaled as the forward transform's inverse would scale it
  // (divided by S, times the output scale).
  void Run(float* work);

  // The transform of S (its divideInverse and output scale set the
  // result's scale).
  ZFFT& Forward() { return forward_; }
  const ZFFT& Forward() const { return forward_; }

 private:
  ZFFT forward_;
  ZFFT half_;
  ZAlignedArray<float> sines_;    // sin(pi k / N), k < N
  ZAlignedArray<float> cosines_;  // cos(pi k / N), k < N
  ZAlignedArray<float> half_work_;
  ZAlignedArray<float> power_;  // P, then the odd values' steps
};
