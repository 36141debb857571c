// Double lane operations of the AVX-512 kernels: 8 lanes here, 4 and 2
// lanes and one double in dsp/kernels/wide/ZDoubleWideLanes.h, and the frame
// of their elementwise double kernels. AVX-512 F only (the bit operations
// on doubles go through the integer ones, since DQ is not required).
// Included by AVX-512 kernel files only: everything sits in an anonymous
// namespace, so each object keeps its own copy and no EVEX definition can
// serve another file's caller.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace zkernel::avx512 {
namespace {
namespace doublelanes {

inline __m512d Splat(__m512d, double v) { return _mm512_set1_pd(v); }
inline __m512d Iota(__m512d) { return _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0); }
inline __m512d IndexLanes(__m512d, int32_t i) {
  return _mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}
template <class V>
inline V LoadAs(const double* p);
template <>
inline __m512d LoadAs<__m512d>(const double* p) { return _mm512_loadu_pd(p); }
inline void Store(double* p, __m512d v) { _mm512_storeu_pd(p, v); }
inline __m512d Add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
inline __m512d Sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
inline __m512d Mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
inline __m512d Div(__m512d a, __m512d b) { return _mm512_div_pd(a, b); }
inline __m512d Sqrt(__m512d a) { return _mm512_sqrt_pd(a); }
inline __m512d Fma(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
inline __m512d Min(__m512d a, __m512d b) { return _mm512_min_pd(a, b); }
inline __m512d Max(__m512d a, __m512d b) { return _mm512_max_pd(a, b); }
inline __m512d Floor(__m512d a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m512d Abs(__m512d a) {
  return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(INT64_MAX)));
}
inline __m512d TruncateThroughInt32(__m512d a) { return _mm512_cvtepi32_pd(_mm512_cvttpd_epi32(a)); }
inline __mmask8 Int32IsOdd(__m512d a) {
  const __m512i wide = _mm512_cvtepi32_epi64(_mm512_cvttpd_epi32(a));
  return _mm512_test_epi64_mask(wide, _mm512_set1_epi64(1));
}
inline __mmask8 Less(__m512d a, __m512d b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline __m512d Select(__mmask8 mask, __m512d yes, __m512d no) { return _mm512_mask_blend_pd(mask, no, yes); }
inline bool Any(__mmask8 mask) { return mask != 0; }
inline constexpr int32_t Width(__m512d) { return 8; }
inline __m512d EvenLanes(__m512d a, __m512d b) { return _mm512_unpacklo_pd(a, b); }
inline __m512d OddLanes(__m512d a, __m512d b) { return _mm512_unpackhi_pd(a, b); }
inline __m512d SpreadLow(__m512d g) { return _mm512_unpacklo_pd(g, g); }
inline __m512d SpreadHigh(__m512d g) { return _mm512_unpackhi_pd(g, g); }
inline __m512d QuarterTurn(__m512d a) {
  const __m512i sign = _mm512_set_epi64(0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN);
  return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(_mm512_permute_pd(a, 0x55)), sign));
}

#include "dsp/kernels/wide/ZDoubleWideLanes.h"

// Blocks of 16 doubles as two 8-lane groups, then at most one group of 8,
// one of 4 and one of 2, then single values, with no masked partial
// vector. step.operator()<V>(i) handles the group of V (__m512d, __m256d,
// __m128d or double) at element i.
template <class Step>
inline void ForGroups(int64_t n, Step step) {
  int64_t i = 0;
  for (; i <= n - 16; i += 16) {
    step.template operator()<__m512d>(i);
    step.template operator()<__m512d>(i + 8);
  }
  if (i <= n - 8) {
    step.template operator()<__m512d>(i);
    i += 8;
  }
  if (i <= n - 4) {
    step.template operator()<__m256d>(i);
    i += 4;
  }
  if (i <= n - 2) {
    step.template operator()<__m128d>(i);
    i += 2;
  }
  for (; i < n; ++i) step.template operator()<double>(i);
}

using Widest = __m512d;

#include "dsp/kernels/wide/ZDoubleWideIndexedGroups.h"

}  // namespace doublelanes
}  // namespace
}  // namespace zkernel::avx512
