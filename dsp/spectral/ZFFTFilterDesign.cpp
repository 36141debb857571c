// The kernel designs of the FFT filter: windowed-sinc low-passes, their
// complementary high-passes and band products, and the spectrum the block
// processing multiplies by.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "dsp/spectral/ZFFTFilter.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// 4.57 pi: a kernel of 180 rate / (this * f) taps spans about 12.5 periods
// of f.
constexpr double kPeriodsDivisor = 14.357078426905355;

// The transform size that holds a kernel of L taps without wrapping.
int32_t FftSizeForLength(int32_t length) {
  const int32_t m = 2 * length - 2;
  if (m < 3) return std::max(m, 0);
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(m)));
}

}  // namespace

void ZFFTFilter::SetLength(int32_t length) {
  length = std::max(length, 0);
  if (length != kernel_.Count()) kernel_.SetCount(length);
  effective_ = std::min(effective_, length);
}

bool ZFFTFilter::PreparePolyphaseResponse(int32_t factor) {
  // The road's conditions read N and the transform's scaling only.
  fftSize_ = FftSizeForLength(Length());
  if (!PreparePolyphase(factor)) {
    PrepareResponse();
    return PreparePolyphase(factor);
  }
  // The arrays as SetFftSize sizes them (the road queues its blocks in
  // block_); the transform of N one way only.
  const int32_t n = fftSize_;
  if (response_.Count() != n) response_.SetCount(n);
  if (block_.Count() != n) block_.SetCount(n);
  fft_.SetForwardSize(n);
  TransformKernel();
  return true;
}

void ZFFTFilter::PrepareResponse() {
  const int32_t n = FftSizeForLength(Length());
  SetFftSize(n);
  if (n < 1) return;
  TransformKernel();
}

void ZFFTFilter::TransformKernel() {
  const int32_t n = fftSize_;
  float* response = response_.Data();
  const int32_t taps = std::min(Length(), n);
  zvec::Copy(kernel_.Data(), response, taps);
  zvec::Zero(response + taps, n - taps);
  fft_.Forward(response);
}

void ZFFTFilter::DesignLowPass(double cutoff, double sampleRate, int32_t length, double limitFrequency,
                               bool applyWindow) {
  length = std::max(length, 0);
  const int32_t l = length | 1;
  SetLength(l);
  int32_t e = l;
  if (limitFrequency > 0.0) {
    const double periods = 180.0 * sampleRate / (limitFrequency * kPeriodsDivisor);
    e = std::min(l, static_cast<int32_t>(periods) | 1);
  }
  effective_ = e;
  float* taps = kernel_.Data();
  const int32_t c = length / 2;
  const double w = 2.0 * cutoff / sampleRate;
  const int32_t half = e / 2;
  taps[c] = static_cast<float>(w);
  for (int32_t i = 1; i <= half; ++i) {
    const double x = std::numbers::pi * i;
    const float v = static_cast<float>(std::sin(x * w) / x);
    taps[c - i] = v;
    taps[c + i] = v;
  }
  for (int32_t i = half + 1; i <= c; ++i) {
    taps[c - i] = 0.0f;
    taps[c + i] = 0.0f;
  }
  if (applyWindow) ApplyWindow(ZWindowFunction::kKaiser);
}

void ZFFTFilter::ApplyWindow(int32_t type) {
  const int32_t e = effective_;
  if (e < 1) return;
  if (e != windowSize_ || type != windowType_) {
    // Sized for the longest E the taps allow, so that a later design with
    // a longer E finds the room.
    if (window_.Count() < e) window_.SetCount(std::max(e, Length()));
    ZWindowFunction::FillValues(window_.Data(), e, type, windowParameter_);
    windowSize_ = e;
    windowType_ = type;
  }
  zvec::Multiply(window_.Data(), kernel_.Data() + (Length() - e) / 2, e);
}

void ZFFTFilter::InvertToHighPass() {
  const int32_t l = Length();
  const int32_t e = effective_;
  if (l < 1) return;
  float* taps = kernel_.Data();
  for (int32_t i = (l - e) / 2; i < (l + e) / 2; ++i) taps[i] = -taps[i];
  taps[l / 2] += 1.0f;
}

void ZFFTFilter::MultiplyByComplementOf(const ZFFTFilter& other) {
  const int32_t n = fftSize_;
  if (n < 2) return;
  float* scratch = block_.Data();
  const int32_t taps = std::min(other.Length(), n);
  zvec::MultiplyConstant(other.Kernel(), -1.0f, scratch, taps);
  zvec::Zero(scratch + taps, n - taps);
  if (other.Length() > 0) scratch[other.Length() / 2] += 1.0f;
  fft_.SetSize(n);
  fft_.Forward(scratch);
  float* response = response_.Data();
  response[0] *= scratch[0];
  response[1] *= scratch[1];
  zvec::MultiplyComplex(scratch + 2, response + 2, n / 2 - 1);
}

void ZFFTFilter::CopyKernelFrom(const ZFFTFilter& other) {
  if (this == &other) return;
  SetLength(other.Length());
  zvec::Copy(other.Kernel(), kernel_.Data(), other.Length());
  effective_ = other.effective_;
  if (window_.Count() < other.window_.Count()) window_.SetCount(other.window_.Count());
  zvec::Copy(other.window_.Data(), window_.Data(), other.windowSize_);
  windowSize_ = other.windowSize_;
  windowType_ = other.windowType_;
  windowParameter_ = other.windowParameter_;
}

void ZFFTFilter::CopyFrom(const ZFFTFilter& other) {
  if (this == &other) return;
  CopyKernelFrom(other);
  fft_.SetDivideInverse(other.fft_.DivideInverse());
  fft_.SetOutputScale(other.fft_.OutputScale());
  SetFftSize(other.fftSize_);
  zvec::Copy(other.response_.Data(), response_.Data(), other.fftSize_);
}
