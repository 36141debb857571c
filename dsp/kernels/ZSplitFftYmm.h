// The split FFT's 8-float registers for the AVX2 and AVX-512 builds
// (avx2/ZSplitFftAvx2.cpp, avx512/ZSplitFftAvx512.cpp), and the frame on
// them. Included inside an anonymous namespace of each build's namespace;
// no include guard.

using V = __m256;

inline __attribute__((always_inline)) V Add(V a, V b) { return _mm256_add_ps(a, b); }
inline __attribute__((always_inline)) V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
inline __attribute__((always_inline)) V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
inline __attribute__((always_inline)) V Splat(float x) { return _mm256_set1_ps(x); }
inline __attribute__((always_inline)) V Zero() { return _mm256_setzero_ps(); }
inline __attribute__((always_inline)) V Load(const float* p) { return _mm256_load_ps(p); }
inline __attribute__((always_inline)) V LoadU(const float* p) { return _mm256_loadu_ps(p); }
inline __attribute__((always_inline)) void Store(float* p, V v) { _mm256_store_ps(p, v); }
inline __attribute__((always_inline)) void StoreU(float* p, V v) { _mm256_storeu_ps(p, v); }
// The pairs within each 128-bit half, then the halves put in order.
inline __attribute__((always_inline)) void Interleave(V a, V b, V& lo, V& hi) {
  const V low = _mm256_unpacklo_ps(a, b), high = _mm256_unpackhi_ps(a, b);
  lo = _mm256_permute2f128_ps(low, high, 0x20);
  hi = _mm256_permute2f128_ps(low, high, 0x31);
}
// Within each 128-bit half the even (odd) floats of both loads, then the
// 64-bit pieces put in order.
inline __attribute__((always_inline)) V LoadEven(const float* p) {
  const V m = _mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), 0x88);
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(m), 0xD8));
}
inline __attribute__((always_inline)) V LoadOdd(const float* p) {
  const V m = _mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), 0xDD);
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(m), 0xD8));
}
inline __attribute__((always_inline)) void Transpose(V* r) {
  const V t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
  const V t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const V t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
  const V t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
  const V s0 = _mm256_shuffle_ps(t0, t2, 0x44), s1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  const V s2 = _mm256_shuffle_ps(t1, t3, 0x44), s3 = _mm256_shuffle_ps(t1, t3, 0xEE);
  const V s4 = _mm256_shuffle_ps(t4, t6, 0x44), s5 = _mm256_shuffle_ps(t4, t6, 0xEE);
  const V s6 = _mm256_shuffle_ps(t5, t7, 0x44), s7 = _mm256_shuffle_ps(t5, t7, 0xEE);
  r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
  r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
  r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
  r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
  r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
  r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
  r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
  r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

#include "dsp/kernels/ZSplitFftFrame.h"
