/*
 * Plans the transform for a given size and applies the optional output factor, replanning only
 * when the stored plan does not cover the request.
 */
#include "dsp/spectral/ZFFT.h"

#include <cmath>

#include "dsp/spectral/ZSpectralConstants.h"
#include "platform/vector/ZVectorArith.h"

namespace {

int32_t HalvingsOf(int32_t n) {
  int32_t order = 0;
  while (n >= 2) {
    n >>= 1;
    ++order;
  }
  return order;
}

}  // namespace

void ZFFT::SetSize(int32_t n) {
  // A forward-only plan of the same size is replaced because it lacks the inverse; SetForwardSize,
  // in turn, keeps a full plan of its size.
  if (n == size_ && !forwardOnly_) return;
  fft_.Release();
  order_ = HalvingsOf(n);
  fft_.Setup(n, divideInverse_ ? ZFFTScaling::InverseByN : ZFFTScaling::None);
  size_ = n;
  forwardOnly_ = false;
}

void ZFFT::SetForwardSize(int32_t n) {
  if (n == size_) return;
  fft_.Release();
  order_ = HalvingsOf(n);
  fft_.SetupForward(n, divideInverse_ ? ZFFTScaling::InverseByN : ZFFTScaling::None);
  size_ = n;
  forwardOnly_ = true;
}

float ZFFT::EffectiveOutputScale() const {
  // The floats next to 1 differ from it by about 6e-8 or more, so only a scale of exactly 1 passes
  // as unchanged.
  return std::fabs(static_cast<double>(outputScale_) - 1.0) >= zspectral::kUnchanged ? outputScale_ : 1.0f;
}

void ZFFT::ApplyOutputScale(float* frame) const {
  if (std::fabs(static_cast<double>(outputScale_) - 1.0) >= zspectral::kUnchanged) zvec::MultiplyConstant(outputScale_, frame, size_);
}
