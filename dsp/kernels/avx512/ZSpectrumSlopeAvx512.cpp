// AVX-512 spectrum slope: the body of
// dsp/kernels/wide/ZSpectrumSlopeWideKernel.h on sixteen lanes, then one
// group of eight and one of four. The lane approximations give the same
// bits at every width, so this build equals the AVX2 build. Cost per bin:
// about 45 float operations, no allocation.
#include "dsp/kernels/avx512/ZSpectrumSlopeAvx512.h"

// The approximations before the lanes header: their bodies must not see
// its operations of the same names (this file compiles alone for that).
#include "dsp/kernels/avx512/ZApproxAvx512.h"
#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

namespace {

// float((double)(k + j) * rate * c) for j = 0..3 and j = 0..7, in double
// lanes.
inline __m128 SlopeRatioQuad(int32_t k, double rate, double c) {
  const __m256d bins = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(k)), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
  return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(bins, _mm256_set1_pd(rate)), _mm256_set1_pd(c)));
}
inline __m256 SlopeRatioOctet(int32_t k, double rate, double c) {
  const __m512d bins =
      _mm512_add_pd(_mm512_set1_pd(static_cast<double>(k)), _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
  return _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_mul_pd(bins, _mm512_set1_pd(rate)), _mm512_set1_pd(c)));
}

template <class V>
V SlopeRatios(int32_t k, double rate, double c);
template <>
inline float SlopeRatios<float>(int32_t k, double rate, double c) {
  return static_cast<float>(static_cast<double>(k) * rate * c);
}
template <>
inline __m128 SlopeRatios<__m128>(int32_t k, double rate, double c) {
  return SlopeRatioQuad(k, rate, c);
}
template <>
inline __m256 SlopeRatios<__m256>(int32_t k, double rate, double c) {
  return SlopeRatioOctet(k, rate, c);
}
template <>
inline __m512 SlopeRatios<__m512>(int32_t k, double rate, double c) {
  return Join(SlopeRatioOctet(k, rate, c), SlopeRatioOctet(k + 8, rate, c));
}

}  // namespace

#include "dsp/kernels/wide/ZSpectrumSlopeWideKernel.h"

}  // namespace zkernel::avx512
