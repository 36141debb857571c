// Lane operations of the AVX-512 kernels, overloaded for 16, 8 and 4 floats
// and for one float (the 8- and 4-lane and single forms in
// wide/ZWideFloatLanes.h, shared with the AVX2 build), so that a kernel
// writes its formula once and every group width computes it in the same
// order; then this build's frame of the elementwise kernels and the frames
// both builds share (wide/ZWideFloatGroups.h). Included by AVX-512 kernel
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

#include "dsp/kernels/wide/ZWideFloatLanes.h"

// The 16-lane forms.
inline __m512 Splat(__m512, float v) { return _mm512_set1_ps(v); }
inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512 Div(__m512 a, __m512 b) { return _mm512_div_ps(a, b); }
inline __m512 ZeroWhereZero(__m512 a, __m512 b) {
  return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(b, _mm512_setzero_ps(), _CMP_NEQ_UQ), a);
}
inline __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
inline __m512 Max(__m512 a, __m512 b) { return _mm512_max_ps(a, b); }
inline __m512 Sqrt(__m512 a) { return _mm512_sqrt_ps(a); }
inline __m512 Floor(__m512 a) { return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m512 FlipSign(__m512 a) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN)));
}
inline __m512 Load16(const float* p) { return _mm512_loadu_ps(p); }
inline __m512 DuplicateEven(__m512 a) { return _mm512_moveldup_ps(a); }
inline __m512 DuplicateOdd(__m512 a) { return _mm512_movehdup_ps(a); }
inline __m512 SwapPairs(__m512 a) { return _mm512_permute_ps(a, 0xB1); }
// (The 512-bit float xor is a DQ instruction; the integer one is Foundation.)
inline __m512 FlipOddSigns(__m512 a) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi64(INT64_MIN)));
}
template <>
inline __m512 LoadAs<__m512>(const float* p) { return _mm512_loadu_ps(p); }
inline void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
inline __m512 Abs(__m512 a) { return _mm512_abs_ps(a); }
// The 16-lane compare gives a mask register, which its Select takes.
inline __mmask16 LessThanZero(__m512 a) { return _mm512_cmp_ps_mask(a, _mm512_setzero_ps(), _CMP_LT_OS); }
inline __m512 Select(__mmask16 mask, __m512 yes, __m512 no) { return _mm512_mask_blend_ps(mask, no, yes); }
// Eight floats joined through the double view: their own insert is DQ.
inline __m512 Join(__m256 low, __m256 high) {
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
}
inline __m256 HalfOf(__m512) { return _mm256_setzero_ps(); }
inline __m512 NegMulAdd(__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps(a, b, c); }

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

#include "dsp/kernels/wide/ZWideFloatGroups.h"

}  // namespace
}  // namespace zkernel::avx512
