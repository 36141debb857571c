// The phase-vocoder step's reference build: two bins a step in SSE2 double
// lanes, each lane PhaseFrequencyBin's operations in its order.
#include "dsp/kernels/sse/ZPitchPhaseSse.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace zkernel::sse {

#include "dsp/kernels/ZPitchPhaseBin.h"

namespace {

// PhaseAngle of two bins at once, lane for lane the scalar form's
// operations in its order (max and min keep std::max's and std::min's
// choice of operand), so the angles are the same bits.
__m128d AnglePair(__m128d re, __m128d im) {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d ax = _mm_andnot_pd(sign, re), ay = _mm_andnot_pd(sign, im);
  const __m128d hi = _mm_max_pd(ay, ax);  // ax < ay ? ay : ax
  const __m128d lo = _mm_min_pd(ay, ax);  // ay < ax ? ay : ax
  const __m128d t = _mm_andnot_pd(_mm_cmpeq_pd(hi, _mm_setzero_pd()), _mm_div_pd(lo, hi));
  const __m128d t2 = _mm_mul_pd(t, t);
  const __m128d t4 = _mm_mul_pd(t2, t2);
  const __m128d t8 = _mm_mul_pd(t4, t4);
  const auto c = [](double v) { return _mm_set1_pd(v); };
  const __m128d p01 = _mm_sub_pd(one, _mm_mul_pd(c(0.3333314528), t2));
  const __m128d p23 = _mm_sub_pd(c(0.1999355085), _mm_mul_pd(c(0.1420889944), t2));
  const __m128d p45 = _mm_sub_pd(c(0.1065626393), _mm_mul_pd(c(0.0752896400), t2));
  const __m128d p67 = _mm_sub_pd(c(0.0429096138), _mm_mul_pd(c(0.0161657367), t2));
  const __m128d inner = _mm_add_pd(_mm_add_pd(p45, _mm_mul_pd(t4, p67)), _mm_mul_pd(t8, c(0.0028662257)));
  const __m128d p = _mm_add_pd(_mm_add_pd(p01, _mm_mul_pd(t4, p23)), _mm_mul_pd(t8, inner));
  __m128d a = _mm_mul_pd(t, p);
  const __m128d diagonal = _mm_or_pd(_mm_and_pd(sign, _mm_sub_pd(ax, ay)), one);
  a = _mm_add_pd(_mm_mul_pd(diagonal, a), _mm_mul_pd(_mm_sub_pd(one, diagonal), c(0.78539816339744830962)));
  const __m128d right = _mm_or_pd(_mm_and_pd(sign, re), one);
  a = _mm_add_pd(_mm_mul_pd(right, a), _mm_mul_pd(_mm_sub_pd(one, right), c(1.57079632679489661923)));
  return _mm_or_pd(_mm_andnot_pd(sign, a), _mm_and_pd(sign, im));
}

}  // namespace

void TrackPhaseFrequencies(const float* spectrum, float* phases, double* previous, double* frequencies, int32_t from,
                           int32_t to, const ZPhaseFrequencySteps& steps) {
  // The whole turns through a 32-bit conversion, exact below 2^31; a pair
  // whose deviation is not a number or beyond takes the bins one at a time.
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d advance = _mm_set1_pd(steps.advance);
  const __m128d per = _mm_set1_pd(steps.perAdvance);
  const __m128d width = _mm_set1_pd(steps.binWidth);
  const __m128d inversePi = _mm_set1_pd(1.0 / 3.14159265358979323846);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d twoPi = _mm_set1_pd(2.0 * 3.14159265358979323846);
  const __m128d limit = _mm_set1_pd(2147483647.0);
  const __m128d two = _mm_set1_pd(2.0);
  int32_t k = from;
  __m128d bins = _mm_set_pd(static_cast<double>(k + 1), static_cast<double>(k));
  for (; k + 2 <= to; k += 2, bins = _mm_add_pd(bins, two)) {
    // re k, im k, re k+1, im k+1 -> re k, re k+1, im k, im k+1.
    const __m128 z = _mm_loadu_ps(spectrum + 2 * k);
    const __m128 split = _mm_shuffle_ps(z, z, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128d re = _mm_cvtps_pd(split);
    const __m128d im = _mm_cvtps_pd(_mm_movehl_ps(split, split));
    const __m128 phase = _mm_cvtpd_ps(AnglePair(re, im));
    const __m128d phaseD = _mm_cvtps_pd(phase);
    __m128d dev = _mm_sub_pd(phaseD, _mm_add_pd(_mm_loadu_pd(previous + k), _mm_mul_pd(bins, advance)));
    const __m128d q = _mm_add_pd(_mm_mul_pd(_mm_andnot_pd(sign, dev), inversePi), one);
    if (_mm_movemask_pd(_mm_cmplt_pd(q, limit)) != 3) {
      PhaseFrequencyBin(spectrum, phases, previous, frequencies, k, steps);
      PhaseFrequencyBin(spectrum, phases, previous, frequencies, k + 1, steps);
      continue;
    }
    _mm_storel_pi(reinterpret_cast<__m64*>(phases + k), phase);
    _mm_storeu_pd(previous + k, phaseD);
    const __m128d turns = _mm_cvtepi32_pd(_mm_srli_epi32(_mm_cvttpd_epi32(q), 1));
    dev = _mm_sub_pd(dev, _mm_or_pd(_mm_mul_pd(twoPi, turns), _mm_and_pd(sign, dev)));
    _mm_storeu_pd(frequencies + k, _mm_mul_pd(width, _mm_add_pd(_mm_mul_pd(dev, per), bins)));
  }
  for (; k < to; ++k) PhaseFrequencyBin(spectrum, phases, previous, frequencies, k, steps);
}

}  // namespace zkernel::sse
