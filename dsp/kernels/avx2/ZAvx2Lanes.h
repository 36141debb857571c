// Lane operations of the AVX2 kernels, overloaded for 8 floats and for one
// float, so that a kernel writes its formula once and the vector part and
// the element-by-element rest compute it in the same order. Included by
// AVX2 kernel files only (compiled with -mavx2 -mfma): everything here sits
// in an anonymous namespace, so each object keeps its own copy and no weak
// AVX definition can stand in for another file's code.
#pragma once

#include <immintrin.h>
#include <math.h>

#include <cstdint>
#include <cstring>

namespace zkernel::avx2 {
namespace {

inline __m256 Splat(__m256, float v) { return _mm256_set1_ps(v); }
inline float Splat(float, float v) { return v; }

inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline float Add(float a, float b) { return a + b; }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline float Sub(float a, float b) { return a - b; }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline float Mul(float a, float b) { return a * b; }
// The SSE minimum and maximum: a < b ? a : b and a > b ? a : b, so the
// second operand wins when either is NaN, in the lanes and one at a time.
inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline float Max(float a, float b) { return a > b ? a : b; }
inline __m256 Floor(__m256 a) { return _mm256_floor_ps(a); }
inline float Floor(float a) { return floorf(a); }
inline __m256 FlipSign(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
inline float FlipSign(float a) {
  uint32_t bits;
  memcpy(&bits, &a, sizeof bits);
  bits ^= 0x80000000u;
  memcpy(&a, &bits, sizeof a);
  return a;
}

inline __m256 Load8(const float* p) { return _mm256_loadu_ps(p); }

// The frame of the elementwise kernels: blocks of 32 elements as four
// 8-lane vectors (every load of a vector before its store, so dst may be a
// source), then the rest one element at a time with the same formula.
// `f` is a generic lambda over __m256 and float.
template <class F, class... Src>
inline void Map(float* dst, int32_t n, F f, const Src*... src) {
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    const __m256 v0 = f(Load8(src + i)...);
    const __m256 v1 = f(Load8(src + i + 8)...);
    const __m256 v2 = f(Load8(src + i + 16)...);
    const __m256 v3 = f(Load8(src + i + 24)...);
    _mm256_storeu_ps(dst + i, v0);
    _mm256_storeu_ps(dst + i + 8, v1);
    _mm256_storeu_ps(dst + i + 16, v2);
    _mm256_storeu_ps(dst + i + 24, v3);
  }
  for (; i < n; ++i) dst[i] = f(src[i]...);
}

}  // namespace
}  // namespace zkernel::avx2
