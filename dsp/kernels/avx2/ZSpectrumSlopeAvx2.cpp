// AVX2 spectrum slope: the body of dsp/kernels/wide/ZSpectrumSlopeWideKernel.h
// on eight lanes, then one group of four. Cost per bin: about 45 float
// operations for the lane logarithm and exponential, against a libm logf
// and expf per bin in the SSE build; no allocation.
#include "dsp/kernels/avx2/ZSpectrumSlopeAvx2.h"

// The approximations before the lanes header: their bodies must not see
// its operations of the same names (this file compiles alone for that).
#include "dsp/kernels/avx2/ZApproxAvx2.h"
#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

namespace {

// float((double)(k + j) * rate * c) for j = 0..3, in four double lanes.
inline __m128 SlopeRatioQuad(int32_t k, __m256d rate, __m256d c) {
  const __m256d bins = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(k)), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
  return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(bins, rate), c));
}

template <class V>
V SlopeRatios(int32_t k, double rate, double c);
template <>
inline float SlopeRatios<float>(int32_t k, double rate, double c) {
  return static_cast<float>(static_cast<double>(k) * rate * c);
}
template <>
inline __m128 SlopeRatios<__m128>(int32_t k, double rate, double c) {
  return SlopeRatioQuad(k, _mm256_set1_pd(rate), _mm256_set1_pd(c));
}
template <>
inline __m256 SlopeRatios<__m256>(int32_t k, double rate, double c) {
  const __m256d r = _mm256_set1_pd(rate), cc = _mm256_set1_pd(c);
  return Join(SlopeRatioQuad(k, r, cc), SlopeRatioQuad(k + 4, r, cc));
}

}  // namespace

#include "dsp/kernels/wide/ZSpectrumSlopeWideKernel.h"

}  // namespace zkernel::avx2
