#include "dsp/crossover/ZFIRCrossover.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <immintrin.h>

#include "dsp/kernels/ZStereoKernels.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// The smallest normal float: squared magnitudes below it give 0.
constexpr float kSmallestNormal = 1.1754943508222875e-38f;

// sqrt(x) as the reciprocal-square-root estimate refined by one Newton
// step: 0.5 x y (3 - x y^2).
float Magnitude(float x) {
  if (std::fabs(x) < kSmallestNormal) return 0.0f;
  const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
  return 0.5f * x * y * (3.0f - x * y * y);
}

}  // namespace

void ZFIRCrossover::SetBandCount(int32_t n, bool shrink) {
  n = std::max(n, 0);
  while (kernels_.Count() < n) kernels_.Add(new ZFFTFilter());
  if (shrink && n < kernels_.Count()) kernels_.Truncate(n, false);
}

void ZFIRCrossover::Clear() {
  kernels_.DeleteAll(false, true);
  fft_ = ZFFT();
  analogState_.Clear();
  bandCount_ = 0;
}

void ZFIRCrossover::DesignLinearPhase(int32_t n, const double* frequencies, double sampleRate, int32_t length,
                                      bool hybrid) {
  bandCount_ = n;
  if (n < 2) return;
  const int32_t a = std::max(length, 4);
  const int32_t h = a / 2;
  const int32_t q = a / 4;
  SetBandCount(n, true);
  // The split low-passes: h + 1 taps centred on tap q.
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double f = static_cast<float>(frequencies[i]);
    Band(i).DesignLowPass(f, static_cast<float>(sampleRate), h, hybrid ? frequencies[i] : -1.0, true);
  }
  ZFFTFilter& top = Band(n - 1);
  top.CopyFrom(Band(n - 2));
  top.InvertToHighPass();
  // Middle bands from the top down, so that band k-1 is still the plain
  // low-pass of its split when band k takes its complement: the product is
  // centred on tap 2q = a/2.
  for (int32_t k = n - 2; k >= 1; --k) {
    ZFFTFilter& band = Band(k);
    band.SetLength(a);
    band.PrepareResponse();
    band.MultiplyByComplementOf(Band(k - 1));
  }
  // The outer bands move by q taps to the same centre.
  for (ZFFTFilter* band : {&top, &Band(0)}) {
    const int32_t taps = band->Length();
    band->SetLength(std::max(a, q + taps));
    float* kernel = band->Kernel();
    zvec::Move(kernel, kernel + q, taps);
    zvec::Zero(kernel, q);
    band->PrepareResponse();
  }
}

void ZFIRCrossover::DesignFromAnalog(int32_t n, ZAnalogCrossover& analog, int32_t length) {
  bandCount_ = n;
  if (n < 2) return;
  const int32_t a = length < 3 ? std::max(length, 1) : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length)));
  SetBandCount(n, true);
  for (int32_t b = 0; b < n; ++b) Band(b).SetLength(a);
  // d = N/2 of band 0 = a impulse-response samples, m = N/4 bins.
  const int32_t d = a;
  const int32_t m = a / 2;
  analogState_.SetBandCount(analog.BandCount());
  analogState_.ZeroRecords();
  fft_.SetSize(d);
  for (int32_t b = 0; b < n; ++b) {
    ZFFTFilter& band = Band(b);
    float* kernel = band.Kernel();
    zvec::Zero(kernel, d);
    kernel[0] = 1.0f;
    analog.ProcessBandUncompensated(analogState_, b, kernel, kernel, d);
    fft_.Forward(kernel);
    // Only the magnitude is kept: the zero-phase response. DC and Nyquist
    // keep their sign.
    if (2 * a >= 8)
      for (int32_t k = 1; k < m; ++k) {
        const float re = kernel[2 * k];
        const float im = kernel[2 * k + 1];
        kernel[2 * k] = Magnitude(re * re + im * im);
        kernel[2 * k + 1] = 0.0f;
      }
    fft_.Inverse(kernel);
    fft_.ApplyOutputScale(kernel);
    // Circular around tap 0 becomes symmetric around tap m.
    zkernel::SwapArrays(kernel, kernel + m, m);
    band.PrepareResponse();
  }
}
