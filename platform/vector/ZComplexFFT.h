// Complex FFT of a power-of-two size N in float, on interleaved arrays of N
// complex values (2N floats: real part, imaginary part):
//
//   Forward: X(k) = sum over j of x[j] * e^(-2*pi*i*j*k/N)
//   Inverse: x[j] = sum over k of X(k) * e^(+2*pi*i*j*k/N)
//
// Neither direction scales (inverse(forward(x)) = N x): the users multiply
// every spectrum by a response of their own anyway, and fold the 1/N into
// it.
//
// Set-up (Setup, Release, destruction) plans the transform and allocates
// under the process-wide planner lock that ZRealFFT takes too: a set-up
// thread's work. After set-up a transform is real-time safe: no
// allocation, no lock, no throw. Cost: the bare FFTW transform when src and
// dst are distinct arrays at the alignment the plans were made with (the
// framework's 32-byte aligned arrays always are); otherwise a copy through
// the object's work area on the way in or out. One caller at a time (the work area is the
// object's).
#pragma once

#include <cstdint>

class ZComplexFFT {
 public:
  static constexpr int32_t kMinOrder = 1;   // N = 2
  static constexpr int32_t kMaxOrder = 24;  // N = 16777216

  ZComplexFFT() = default;
  ~ZComplexFFT();
  ZComplexFFT(const ZComplexFFT&) = delete;
  ZComplexFFT& operator=(const ZComplexFFT&) = delete;

  // Plans both directions for N complex values (a power of two of order
  // kMinOrder .. kMaxOrder); nothing happens when N is the stored size.
  // False, leaving the object empty, for any other size or when memory or
  // planning fails.
  bool Setup(int32_t size);
  // Frees the plans and the work area; the object becomes empty.
  void Release();

  int32_t Size() const { return size_; }

  // N complex values of src into dst (2N floats each); dst may be src.
  // An empty object does nothing.
  void Forward(const float* src, float* dst);
  void Inverse(const float* src, float* dst);

 private:
  void Run(void* plan, const float* src, float* dst);

  int32_t size_ = 0;
  void* forwardPlan_ = nullptr;  // the library's plans, opaque here
  void* inversePlan_ = nullptr;
  float* work_ = nullptr;  // 32-byte aligned: 2N floats in, 2N floats out
  // The library's alignment of each half, as the plans were made on them.
  int inAlignment_ = 0;
  int outAlignment_ = 0;
};
