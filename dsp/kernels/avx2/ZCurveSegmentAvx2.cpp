// AVX2 builds of the float curve-segment kernels: 8 float lanes, the
// shapes computed in double in 2 x 4 double lanes. The bodies are
// dsp/kernels/wide/ZCurveSegmentWideKernels.h; this file gives them the
// build's lane types.
#include "dsp/kernels/avx2/ZCurveSegmentAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "dsp/kernels/avx2/ZApproxAvx2.h"

namespace zkernel::avx2 {
namespace {
namespace curve_lanes {

using FullF = __m256;
using HalfD = __m256d;
constexpr int32_t kFloatLanes = 8;

inline __m256d Set(__m256d, double c) { return _mm256_set1_pd(c); }
inline __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256d Fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
inline __m256d Max0(__m256d v) { return _mm256_max_pd(v, _mm256_setzero_pd()); }
inline __m256d Sqrt(__m256d v) { return _mm256_sqrt_pd(v); }
inline __m256d SelectBelow(__m256d x, __m256d split, __m256d a, __m256d b) {
  return _mm256_blendv_pd(b, a, _mm256_cmp_pd(x, split, _CMP_LT_OQ));
}

inline __m256d LowLaneIndices() { return _mm256_setr_pd(0.0, 1.0, 2.0, 3.0); }
inline __m256d HighLaneIndices() { return _mm256_setr_pd(4.0, 5.0, 6.0, 7.0); }
inline void WidenLoad(const float* p, __m256d& lo, __m256d& hi) {
  lo = _mm256_cvtps_pd(_mm_loadu_ps(p));
  hi = _mm256_cvtps_pd(_mm_loadu_ps(p + 4));
}
inline __m256 Narrow(__m256d lo, __m256d hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }

}  // namespace curve_lanes
}  // namespace

#include "dsp/kernels/wide/ZCurveSegmentWideKernels.h"

// Through the table (the pointer the slot holds, as FillPositions does),
// so this is the SSE build's arithmetic with the scale-and-offset kernel
// of the level; it serves the AVX-512 level too (that level's
// scale-and-offset kernel then runs).
void MapLinearSegment(const double* record, float* dst, const float* x, int32_t n) {
  zkernel::ScaleAndOffset.Current()(dst, x, n, static_cast<float>(record[2]), static_cast<float>(record[1]));
}

}  // namespace zkernel::avx2
