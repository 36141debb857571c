// SSE build of the split FFT: the frame's 8 lanes as two registers of 4,
// each step computed on both halves as the wide builds compute it on one
// register (the same bits).
#include "dsp/kernels/sse/ZSplitFftSse.h"

#include <xmmintrin.h>

#include "dsp/kernels/ZSplitFftKernels.h"

// A namespace of its own: the unity batches compile this file beside the
// build's other kernels, whose lane helpers have the same short names.
namespace zkernel::sse::split_fft {
namespace {

struct V {
  __m128 lo;
  __m128 hi;
};

inline __attribute__((always_inline)) V Add(V a, V b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
inline __attribute__((always_inline)) V Sub(V a, V b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
inline __attribute__((always_inline)) V Mul(V a, V b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
inline __attribute__((always_inline)) V Splat(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
inline __attribute__((always_inline)) V Zero() { return {_mm_setzero_ps(), _mm_setzero_ps()}; }
inline __attribute__((always_inline)) V Load(const float* p) { return {_mm_load_ps(p), _mm_load_ps(p + 4)}; }
inline __attribute__((always_inline)) V LoadU(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
inline __attribute__((always_inline)) void Store(float* p, V v) {
  _mm_store_ps(p, v.lo);
  _mm_store_ps(p + 4, v.hi);
}
inline __attribute__((always_inline)) void StoreU(float* p, V v) {
  _mm_storeu_ps(p, v.lo);
  _mm_storeu_ps(p + 4, v.hi);
}
inline __attribute__((always_inline)) void Interleave(V a, V b, V& lo, V& hi) {
  lo = {_mm_unpacklo_ps(a.lo, b.lo), _mm_unpackhi_ps(a.lo, b.lo)};
  hi = {_mm_unpacklo_ps(a.hi, b.hi), _mm_unpackhi_ps(a.hi, b.hi)};
}
inline __attribute__((always_inline)) V LoadEven(const float* p) {
  return {_mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), 0x88),
          _mm_shuffle_ps(_mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12), 0x88)};
}
inline __attribute__((always_inline)) V LoadOdd(const float* p) {
  return {_mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), 0xDD),
          _mm_shuffle_ps(_mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12), 0xDD)};
}
// Four 4 x 4 blocks: rows 0-3 and 4-7 by lanes 0-3 (lo) and 4-7 (hi).
inline __attribute__((always_inline)) void Transpose(V* r) {
  __m128 a0 = r[0].lo, a1 = r[1].lo, a2 = r[2].lo, a3 = r[3].lo;
  __m128 b0 = r[0].hi, b1 = r[1].hi, b2 = r[2].hi, b3 = r[3].hi;
  __m128 c0 = r[4].lo, c1 = r[5].lo, c2 = r[6].lo, c3 = r[7].lo;
  __m128 d0 = r[4].hi, d1 = r[5].hi, d2 = r[6].hi, d3 = r[7].hi;
  _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
  _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
  _MM_TRANSPOSE4_PS(d0, d1, d2, d3);
  r[0] = {a0, c0};
  r[1] = {a1, c1};
  r[2] = {a2, c2};
  r[3] = {a3, c3};
  r[4] = {b0, d0};
  r[5] = {b1, d1};
  r[6] = {b2, d2};
  r[7] = {b3, d3};
}

#include "dsp/kernels/ZSplitFftFrame.h"

}  // namespace
}  // namespace zkernel::sse::split_fft

namespace zkernel::sse {

#include "dsp/kernels/ZSplitFftEntries.h"
#include "dsp/kernels/ZSplitFftTwoEntries.h"

}  // namespace zkernel::sse
