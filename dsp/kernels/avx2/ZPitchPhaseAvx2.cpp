// AVX2 build of the phase-vocoder step: four bins a step in double lanes,
// each lane PhaseFrequencyBin's operations in its order (no fused
// operation: -ffp-contract=off and none written), so the bits are the SSE
// build's.
#include "dsp/kernels/avx2/ZPitchPhaseAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace zkernel::avx2 {

#include "dsp/kernels/ZPitchPhaseBin.h"

namespace {

// PhaseAngle of four bins: max and min keep std::max's and std::min's
// choice of operand, the signs are folded by the same bit operations.
__m256d AngleQuad(__m256d re, __m256d im) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d one = _mm256_set1_pd(1.0);
  const auto c = [](double v) { return _mm256_set1_pd(v); };
  const __m256d ax = _mm256_andnot_pd(sign, re), ay = _mm256_andnot_pd(sign, im);
  const __m256d hi = _mm256_max_pd(ay, ax);  // ax < ay ? ay : ax
  const __m256d lo = _mm256_min_pd(ay, ax);  // ay < ax ? ay : ax
  const __m256d t =
      _mm256_andnot_pd(_mm256_cmp_pd(hi, _mm256_setzero_pd(), _CMP_EQ_OQ), _mm256_div_pd(lo, hi));
  const __m256d t2 = _mm256_mul_pd(t, t);
  const __m256d t4 = _mm256_mul_pd(t2, t2);
  const __m256d t8 = _mm256_mul_pd(t4, t4);
  const __m256d p01 = _mm256_sub_pd(one, _mm256_mul_pd(c(0.3333314528), t2));
  const __m256d p23 = _mm256_sub_pd(c(0.1999355085), _mm256_mul_pd(c(0.1420889944), t2));
  const __m256d p45 = _mm256_sub_pd(c(0.1065626393), _mm256_mul_pd(c(0.0752896400), t2));
  const __m256d p67 = _mm256_sub_pd(c(0.0429096138), _mm256_mul_pd(c(0.0161657367), t2));
  const __m256d inner = _mm256_add_pd(_mm256_add_pd(p45, _mm256_mul_pd(t4, p67)), _mm256_mul_pd(t8, c(0.0028662257)));
  const __m256d p = _mm256_add_pd(_mm256_add_pd(p01, _mm256_mul_pd(t4, p23)), _mm256_mul_pd(t8, inner));
  __m256d a = _mm256_mul_pd(t, p);
  const __m256d diagonal = _mm256_or_pd(_mm256_and_pd(sign, _mm256_sub_pd(ax, ay)), one);
  a = _mm256_add_pd(_mm256_mul_pd(diagonal, a), _mm256_mul_pd(_mm256_sub_pd(one, diagonal), c(0.78539816339744830962)));
  const __m256d right = _mm256_or_pd(_mm256_and_pd(sign, re), one);
  a = _mm256_add_pd(_mm256_mul_pd(right, a), _mm256_mul_pd(_mm256_sub_pd(one, right), c(1.57079632679489661923)));
  return _mm256_or_pd(_mm256_andnot_pd(sign, a), _mm256_and_pd(sign, im));
}

}  // namespace

void TrackPhaseFrequencies(const float* spectrum, float* phases, double* previous, double* frequencies, int32_t from,
                           int32_t to, const ZPhaseFrequencySteps& steps) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d advance = _mm256_set1_pd(steps.advance);
  const __m256d per = _mm256_set1_pd(steps.perAdvance);
  const __m256d width = _mm256_set1_pd(steps.binWidth);
  const __m256d inversePi = _mm256_set1_pd(1.0 / 3.14159265358979323846);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d twoPi = _mm256_set1_pd(2.0 * 3.14159265358979323846);
  const __m256d limit = _mm256_set1_pd(2147483647.0);
  const __m256d four = _mm256_set1_pd(4.0);
  int32_t k = from;
  const double first = static_cast<double>(k);
  __m256d bins = _mm256_set_pd(first + 3.0, first + 2.0, first + 1.0, first);
  for (; k + 4 <= to; k += 4, bins = _mm256_add_pd(bins, four)) {
    // re0 im0 re1 im1 | re2 im2 re3 im3 -> re0 re1 im0 im1 | re2 re3 im2 im3
    // -> re0 re1 re2 re3 | im0 im1 im2 im3.
    const __m256 z = _mm256_loadu_ps(spectrum + 2 * k);
    const __m256d split = _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_permute_ps(z, _MM_SHUFFLE(3, 1, 2, 0))),
                                                _MM_SHUFFLE(3, 1, 2, 0));
    const __m256d re = _mm256_cvtps_pd(_mm_castpd_ps(_mm256_castpd256_pd128(split)));
    const __m256d im = _mm256_cvtps_pd(_mm_castpd_ps(_mm256_extractf128_pd(split, 1)));
    const __m128 phase = _mm256_cvtpd_ps(AngleQuad(re, im));
    const __m256d phaseD = _mm256_cvtps_pd(phase);
    __m256d dev = _mm256_sub_pd(phaseD, _mm256_add_pd(_mm256_loadu_pd(previous + k), _mm256_mul_pd(bins, advance)));
    const __m256d q = _mm256_add_pd(_mm256_mul_pd(_mm256_andnot_pd(sign, dev), inversePi), one);
    if (_mm256_movemask_pd(_mm256_cmp_pd(q, limit, _CMP_LT_OQ)) != 15) {
      for (int32_t j = 0; j < 4; ++j) PhaseFrequencyBin(spectrum, phases, previous, frequencies, k + j, steps);
      continue;
    }
    _mm_storeu_ps(phases + k, phase);
    _mm256_storeu_pd(previous + k, phaseD);
    const __m256d turns = _mm256_cvtepi32_pd(_mm_srli_epi32(_mm256_cvttpd_epi32(q), 1));
    dev = _mm256_sub_pd(dev, _mm256_or_pd(_mm256_mul_pd(twoPi, turns), _mm256_and_pd(sign, dev)));
    _mm256_storeu_pd(frequencies + k, _mm256_mul_pd(width, _mm256_add_pd(_mm256_mul_pd(dev, per), bins)));
  }
  for (; k < to; ++k) PhaseFrequencyBin(spectrum, phases, previous, frequencies, k, steps);
}

}  // namespace zkernel::avx2
