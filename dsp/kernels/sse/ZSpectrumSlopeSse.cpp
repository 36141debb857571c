#include "dsp/kernels/sse/ZSpectrumSlopeSse.h"

#include "platform/vector/ZVectorMath.h"

namespace zkernel::sse {

namespace {
constexpr int32_t kBlock = 1024;
// log2(10) / 20: decibels per octave to the exponent of the frequency ratio.
constexpr double kDecibelsToExponent = 0.16609640474436813;
}  // namespace

void ApplySpectrumSlope(float* dst, const float* src, int32_t n, double slope, double rate) {
  if (n <= 0) return;
  const float s = static_cast<float>(slope * kDecibelsToExponent);
  const double c = 1.0 / (40.0 * static_cast<double>(n));
  alignas(32) float gains[kBlock];
  for (int32_t first = 0; first < n; first += kBlock) {
    const int32_t count = n - first < kBlock ? n - first : kBlock;
    for (int32_t j = 0; j < count; ++j) {
      const float r = static_cast<float>(static_cast<double>(first + j) * rate * c);
      // Below 20 Hz the ratio floors at 1, the logarithm at 0: unity gain.
      gains[j] = r > 1.0f ? r : 1.0f;
    }
    zvec::Log(gains, count);
    for (int32_t j = 0; j < count; ++j) gains[j] *= s;
    zvec::Exp(gains, count);
    for (int32_t j = 0; j < count; ++j) dst[first + j] = gains[j] * src[first + j];
  }
}

}  // namespace zkernel::sse
