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

// The frame of the elementwise kernels: blocks of 32 elements as two
// 16-lane vectors, then at most one 16-lane group, one 8-lane group and
// one 4-lane group, then single elements, with no masked partial vector
// (every load of a group before its store, so dst may be a source). `f` is
// a generic lambda over every width.
template <class F, class... Src>
inline void Map(float* dst, int32_t n, F f, const Src*... src) {
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    const __m512 v0 = f(Load16(src + i)...);
    const __m512 v1 = f(Load16(src + i + 16)...);
    _mm512_storeu_ps(dst + i, v0);
    _mm512_storeu_ps(dst + i + 16, v1);
  }
  if (i <= n - 16) {
    _mm512_storeu_ps(dst + i, f(Load16(src + i)...));
    i += 16;
  }
  if (i <= n - 8) {
    _mm256_storeu_ps(dst + i, f(Load8(src + i)...));
    i += 8;
  }
  if (i <= n - 4) {
    _mm_storeu_ps(dst + i, f(Load4(src + i)...));
    i += 4;
  }
  for (; i < n; ++i) dst[i] = f(src[i]...);
}

}  // namespace
}  // namespace zkernel::avx512
