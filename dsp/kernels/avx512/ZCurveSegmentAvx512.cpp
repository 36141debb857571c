// AVX-512 builds of the float curve-segment kernels: 16 float lanes, the
// shapes computed in double in 2 x 8 double lanes; the power and sine
// groups then take one group of 8 and one of 4. The bodies are
// dsp/kernels/wide/ZCurveSegmentWideKernels.h; this file gives them the
// build's lane types. MapLinearSegment is not built here: the AVX2 build
// serves this level.
#include "dsp/kernels/avx512/ZCurveSegmentAvx512.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "dsp/kernels/avx512/ZApproxAvx512.h"

namespace zkernel::avx512 {
namespace {
namespace curve_lanes {

using FullF = __m512;
using HalfD = __m512d;
constexpr int32_t kFloatLanes = 16;

// The first argument only picks the overload by its type and its value is ignored; the constant is
// rounded to float here.
inline __m512 Set(__m512, double c) { return _mm512_set1_ps(static_cast<float>(c)); }
inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512 Fma(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
// The zero must stay the second operand: the max instruction returns that one when either input is
// NaN, so a NaN lane comes out as 0.
inline __m512 Max0(__m512 v) { return _mm512_max_ps(v, _mm512_setzero_ps()); }
// Clears the sign bit through the integer AND, since the 512-bit float AND needs DQ.
inline __m512 Abs(__m512 v) {
  return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x7FFFFFFF)));
}
inline __m512 Floor(__m512 v) { return _mm512_roundscale_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
// Rounds toward zero (-1.5 gives -1) and holds only within int32 range: a lane beyond it, or NaN,
// becomes -2147483648.
inline __m512 TruncToFloat(__m512 v) { return _mm512_cvtepi32_ps(_mm512_cvttps_epi32(v)); }
// Parity is the low bit of the truncated value: 3.7 becomes 3 and takes odd, 2.9 becomes 2 and
// takes even, -1.5 becomes -1 and takes odd. The blend takes its last operand where the bit is
// set, hence even before odd.
inline __m512 PickByParity(__m512 v, __m512 odd, __m512 even) {
  const __mmask16 isOdd = _mm512_test_epi32_mask(_mm512_cvttps_epi32(v), _mm512_set1_epi32(1));
  return _mm512_mask_blend_ps(isOdd, even, odd);
}
// Neither -0.0 nor NaN counts as negative.
inline bool AnyNegative(__m512 v) { return _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_LT_OQ) != 0; }
inline __m512 Pow(__m512 v, __m512 k) { return ApproxPow(v, k); }
inline __m512 Sin(__m512 t) { return ApproxSin(t); }
inline __m512 Load(__m512, const float* p) { return _mm512_loadu_ps(p); }
inline void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }

inline __m512d Set(__m512d, double c) { return _mm512_set1_pd(c); }
inline __m512d Add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
inline __m512d Mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
inline __m512d Fma(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
inline __m512d Max0(__m512d v) { return _mm512_max_pd(v, _mm512_setzero_pd()); }
inline __m512d Sqrt(__m512d v) { return _mm512_sqrt_pd(v); }
// A lane equal to split, or NaN, takes b.
inline __m512d SelectBelow(__m512d x, __m512d split, __m512d a, __m512d b) {
  return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(x, split, _CMP_LT_OQ), b, a);
}

inline __m512d LowLaneIndices() { return _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0); }
inline __m512d HighLaneIndices() { return _mm512_setr_pd(8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0); }
// Reads 16 floats, p[0] to p[7] into lo and the rest into hi; widening is exact.
inline void WidenLoad(const float* p, __m512d& lo, __m512d& hi) {
  lo = _mm512_cvtps_pd(_mm256_loadu_ps(p));
  hi = _mm512_cvtps_pd(_mm256_loadu_ps(p + 8));
}
// Puts lanes back in WidenLoad's order, each rounded to float. The halves join through the double
// view because the eight-float insert needs DQ.
inline __m512 Narrow(__m512d lo, __m512d hi) {
  const __m512d low = _mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(lo)));
  return _mm512_castpd_ps(_mm512_insertf64x4(low, _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1));
}

}  // namespace curve_lanes
}  // namespace

#include "dsp/kernels/wide/ZCurveSegmentWideKernels.h"

}  // namespace zkernel::avx512
