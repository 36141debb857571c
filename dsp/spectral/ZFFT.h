// The real-FFT object that every FFT block owns: one power-of-two size,
// transforms in place, spectra in the packed "Perm" layout of N floats:
//
//   [0] Re X(0) (DC)   [1] Re X(N/2) (Nyquist)   [2k], [2k+1] Re, Im X(k)
//   for k = 1 .. N/2 - 1.
//
// Read as N/2 complex values, the pair (DC, Nyquist) is element 0; code that
// takes magnitudes or multiplies spectra as complex values relies on that,
// code that filters treats the two real values apart.
//
// Scaling: the forward transform never scales; the inverse divides by N
// when divideInverse is set (the default), otherwise neither direction
// scales and inverse(forward(x)) = N x. outputScale is a further factor
// that owners apply after an inverse transform (ApplyOutputScale).
//
// SetSize with a new size plans the transform: it allocates and takes the
// platform's process-wide planner lock, so owners call it at configuration;
// on the audio thread the same size costs one compare. A change of
// divideInverse takes effect at the next new size only.
#pragma once

#include <cstdint>

#include "platform/vector/ZRealFFT.h"

class ZFFT {
 public:
  ZFFT() = default;
  ZFFT(ZFFT&&) noexcept = default;
  ZFFT& operator=(ZFFT&&) noexcept = default;
  ZFFT(const ZFFT&) = delete;
  ZFFT& operator=(const ZFFT&) = delete;

  // Prepares the transforms for n samples; nothing happens when n equals
  // the stored size. Sizes the platform cannot transform (0, 1, not a
  // power of two) are stored but leave the transforms doing nothing.
  void SetSize(int32_t n);
  // As SetSize with the forward transform alone (about half the planning),
  // for a spectrum made once: Inverse does nothing until a SetSize.
  void SetForwardSize(int32_t n);

  int32_t Size() const { return size_; }
  // log2 N: the number of halvings of N before it drops below 2 (0 for N < 2).
  int32_t Order() const { return order_; }
  bool DivideInverse() const { return divideInverse_; }
  void SetDivideInverse(bool divide) { divideInverse_ = divide; }
  float OutputScale() const { return outputScale_; }
  void SetOutputScale(float scale) { outputScale_ = scale; }

  // N samples into their spectrum, in place. Cost: the FFT and one packing
  // copy; no allocation, no lock.
  void Forward(float* data) { fft_.Forward(data, data, ZFFTLayout::Perm); }
  // A spectrum into N samples, in place (divided by N when divideInverse).
  void Inverse(float* data) { fft_.Inverse(data, data, ZFFTLayout::Perm); }
  // frame *= outputScale over N values, skipped when the scale is within
  // 1e-10 of 1.
  void ApplyOutputScale(float* frame) const;
  // The factor ApplyOutputScale multiplies by: outputScale, or exactly 1
  // when it is within 1e-10 of 1 (for owners that fold it into a pass of
  // their own).
  float EffectiveOutputScale() const;

 private:
  int32_t size_ = 0;
  int32_t order_ = 0;
  bool forwardOnly_ = false;
  bool divideInverse_ = true;
  float outputScale_ = 1.0f;
  ZRealFFT<float> fft_;
};
