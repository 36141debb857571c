// Lane operations of the AVX-512 kernels, overloaded for 16, 8 and 4 floats
// and for one float, so that a kernel writes its formula once and every
// group width computes it in the same order. Included by AVX-512 kernel
// files only (compiled with -mavx512f/vl/bw and -mfma): everything here
// sits in an anonymous namespace, so each object keeps its own copy and no
// weak AVX-512 definition can stand in for another file's code.
#pragma once

#include <immintrin.h>
#include <math.h>

#include <cstdint>
#include <cstring>

namespace zkernel::avx512 {
namespace {

// The widest float group of this build, for bodies written once over both.
using WideFloats = __m512;

inline __m512 Splat(__m512, float v) { return _mm512_set1_ps(v); }
inline __m256 Splat(__m256, float v) { return _mm256_set1_ps(v); }
inline __m128 Splat(__m128, float v) { return _mm_set1_ps(v); }
inline float Splat(float, float v) { return v; }

inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline float Add(float a, float b) { return a + b; }
inline __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline float Sub(float a, float b) { return a - b; }
inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline float Mul(float a, float b) { return a * b; }
// The SSE minimum and maximum: a < b ? a : b and a > b ? a : b, so the
// second operand wins when either is NaN, at every width.
inline __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline __m512 Max(__m512 a, __m512 b) { return _mm512_max_ps(a, b); }
inline __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
inline float Max(float a, float b) { return a > b ? a : b; }
inline __m512 Floor(__m512 a) { return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m256 Floor(__m256 a) { return _mm256_floor_ps(a); }
inline __m128 Floor(__m128 a) { return _mm_floor_ps(a); }
inline float Floor(float a) { return floorf(a); }
inline __m512 FlipSign(__m512 a) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN)));
}
inline __m256 FlipSign(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
inline __m128 FlipSign(__m128 a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
inline float FlipSign(float a) {
  uint32_t bits;
  memcpy(&bits, &a, sizeof bits);
  bits ^= 0x80000000u;
  memcpy(&a, &bits, sizeof a);
  return a;
}

inline __m512 Load16(const float* p) { return _mm512_loadu_ps(p); }
inline __m256 Load8(const float* p) { return _mm256_loadu_ps(p); }
inline __m128 Load4(const float* p) { return _mm_loadu_ps(p); }

// Interleaved complex lanes (re, im, re, im, ...): each pair's real part
// twice, its imaginary part twice, the pair swapped, the odd lanes negated.
inline __m512 DuplicateEven(__m512 a) { return _mm512_moveldup_ps(a); }
inline __m256 DuplicateEven(__m256 a) { return _mm256_moveldup_ps(a); }
inline __m128 DuplicateEven(__m128 a) { return _mm_moveldup_ps(a); }
inline __m512 DuplicateOdd(__m512 a) { return _mm512_movehdup_ps(a); }
inline __m256 DuplicateOdd(__m256 a) { return _mm256_movehdup_ps(a); }
inline __m128 DuplicateOdd(__m128 a) { return _mm_movehdup_ps(a); }
inline __m512 SwapPairs(__m512 a) { return _mm512_permute_ps(a, 0xB1); }
inline __m256 SwapPairs(__m256 a) { return _mm256_permute_ps(a, 0xB1); }
inline __m128 SwapPairs(__m128 a) { return _mm_permute_ps(a, 0xB1); }
// (The 512-bit float xor is a DQ instruction; the integer one is Foundation.)
inline __m512 FlipOddSigns(__m512 a) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi64(INT64_MIN)));
}
inline __m256 FlipOddSigns(__m256 a) { return _mm256_xor_ps(a, _mm256_setr_ps(0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f)); }
inline __m128 FlipOddSigns(__m128 a) { return _mm_xor_ps(a, _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)); }

template <class V>
inline V LoadAs(const float* p);
template <>
inline __m512 LoadAs<__m512>(const float* p) { return _mm512_loadu_ps(p); }
template <>
inline __m256 LoadAs<__m256>(const float* p) { return _mm256_loadu_ps(p); }
template <>
inline __m128 LoadAs<__m128>(const float* p) { return _mm_loadu_ps(p); }
template <>
inline float LoadAs<float>(const float* p) { return *p; }
inline void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
inline void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
inline void Store(float* p, float v) { *p = v; }

// The frame of the elementwise kernels: blocks of 32 elements as two
// 16-lane groups, then at most one group of 16, one of 8 and one of 4,
// then single elements, with no masked partial vector.
// step.operator()<V>(i) handles the group of V (__m512, __m256, __m128 or
// float) at element i.
template <class Step>
inline void ForGroups(int32_t n, Step step) {
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    step.template operator()<__m512>(i);
    step.template operator()<__m512>(i + 16);
  }
  if (i <= n - 16) {
    step.template operator()<__m512>(i);
    i += 16;
  }
  if (i <= n - 8) {
    step.template operator()<__m256>(i);
    i += 8;
  }
  if (i <= n - 4) {
    step.template operator()<__m128>(i);
    i += 4;
  }
  for (; i < n; ++i) step.template operator()<float>(i);
}

// |a| by clearing the sign bit (NaN stays NaN).
inline float Abs(float a) { return fabsf(a); }
inline __m512 Abs(__m512 a) { return _mm512_abs_ps(a); }
inline __m256 Abs(__m256 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
inline __m128 Abs(__m128 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }

// Lane masks of a < 0 (false for NaN) and mask ? yes : no, lane by lane.
inline __mmask16 LessThanZero(__m512 a) { return _mm512_cmp_ps_mask(a, _mm512_setzero_ps(), _CMP_LT_OS); }
inline __m256 LessThanZero(__m256 a) { return _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_LT_OS); }
inline __m128 LessThanZero(__m128 a) { return _mm_cmplt_ps(a, _mm_setzero_ps()); }
inline __m512 Select(__mmask16 mask, __m512 yes, __m512 no) { return _mm512_mask_blend_ps(mask, no, yes); }
inline __m256 Select(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) { return _mm_blendv_ps(no, yes, mask); }

// Two groups as one twice as wide, the first in the low lanes (eight
// floats joined through the double view: their own insert is DQ).
inline __m256 Join(__m128 low, __m128 high) { return _mm256_set_m128(high, low); }
inline __m512 Join(__m256 low, __m256 high) {
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
}
// The half of a group type, as decltype(HalfOf(V{})).
inline __m128 HalfOf(__m256) { return _mm_setzero_ps(); }
inline __m256 HalfOf(__m512) { return _mm256_setzero_ps(); }

// c - a * b rounded once, for the kernels whose formulas fuse; the single
// value fuses too, so a group and the rest one at a time agree.
inline __m512 NegMulAdd(__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps(a, b, c); }
inline __m256 NegMulAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
inline __m128 NegMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_fnmadd_ps(a, b, c); }
inline float NegMulAdd(float a, float b, float c) { return fmaf(-a, b, c); }

#include "dsp/kernels/wide/ZWideFloatGroups.h"

}  // namespace
}  // namespace zkernel::avx512
