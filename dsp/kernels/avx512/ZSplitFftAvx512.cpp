// AVX-512 build of the split FFT: the AVX2 build's 8-float text with the 32
// registers of AVX-512 VL, so that the radix-8 steps and the transposition
// stay in registers (512-bit registers would need a 16 x 16 transposition
// that does not fit them beside a step's 16 values). The two-transform
// entries run the same passes once on 16 lanes instead, the first
// transform in the lower 8 and the second in the upper 8: every lane
// computes what the 8-lane text computes, so each half gives its own
// transform's bits, for about half the instructions of two passes.
#include "dsp/kernels/avx512/ZSplitFftAvx512.h"

#include <immintrin.h>

#include "dsp/kernels/ZSplitFftKernels.h"

// A namespace of its own: the unity batches compile this file beside the
// build's other kernels, whose lane helpers have the same short names.
namespace zkernel::avx512::split_fft {
namespace {
#include "dsp/kernels/ZSplitFftYmm.h"
}  // namespace
}  // namespace zkernel::avx512::split_fft

// Two transforms side by side: each array is a pair of arrays, one a half.
namespace zkernel::avx512::split_two {
namespace {

using V = __m512;

struct Arrays {
  float* first;
  float* second;
};
struct ConstArrays {
  const float* first;
  const float* second;
};
inline __attribute__((always_inline)) Arrays operator+(Arrays p, int32_t k) { return {p.first + k, p.second + k}; }
inline __attribute__((always_inline)) ConstArrays operator+(ConstArrays p, int32_t k) {
  return {p.first + k, p.second + k};
}

inline __attribute__((always_inline)) V Add(V a, V b) { return _mm512_add_ps(a, b); }
inline __attribute__((always_inline)) V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
inline __attribute__((always_inline)) V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
inline __attribute__((always_inline)) V Splat(float x) { return _mm512_set1_ps(x); }
inline __attribute__((always_inline)) V Zero() { return _mm512_setzero_ps(); }
inline __attribute__((always_inline)) V Join(__m256 lo, __m256 hi) {
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lo)), _mm256_castps_pd(hi), 1));
}
// The twiddles: the same 8 factors in both halves.
inline __attribute__((always_inline)) V Load(const float* p) {
  return _mm512_castpd_ps(_mm512_broadcast_f64x4(_mm256_castps_pd(_mm256_load_ps(p))));
}
inline __attribute__((always_inline)) V Load(ConstArrays p) {
  return Join(_mm256_load_ps(p.first), _mm256_load_ps(p.second));
}
inline __attribute__((always_inline)) V Load(Arrays p) { return Join(_mm256_load_ps(p.first), _mm256_load_ps(p.second)); }
inline __attribute__((always_inline)) V LoadU(ConstArrays p) {
  return Join(_mm256_loadu_ps(p.first), _mm256_loadu_ps(p.second));
}
inline __attribute__((always_inline)) V LoadEvenOdd(ConstArrays p) {
  return Join(split_fft::LoadEven(p.first), split_fft::LoadOdd(p.second));
}
inline __attribute__((always_inline)) void Store(Arrays p, V v) {
  _mm256_store_ps(p.first, _mm512_castps512_ps256(v));
  _mm256_store_ps(p.second, _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1)));
}
// The 8-lane transposition in each half: the unpacks and shuffles work
// within 128-bit pieces as on 256 bits, and the last step, which there
// takes the pieces' low or high halves of two registers, takes them here
// within each 256-bit half.
inline __attribute__((always_inline)) void Transpose(V* r) {
  const __m512i low = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
  const __m512i high = _mm512_setr_epi32(4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
  const V t0 = _mm512_unpacklo_ps(r[0], r[1]), t1 = _mm512_unpackhi_ps(r[0], r[1]);
  const V t2 = _mm512_unpacklo_ps(r[2], r[3]), t3 = _mm512_unpackhi_ps(r[2], r[3]);
  const V t4 = _mm512_unpacklo_ps(r[4], r[5]), t5 = _mm512_unpackhi_ps(r[4], r[5]);
  const V t6 = _mm512_unpacklo_ps(r[6], r[7]), t7 = _mm512_unpackhi_ps(r[6], r[7]);
  const V s0 = _mm512_shuffle_ps(t0, t2, 0x44), s1 = _mm512_shuffle_ps(t0, t2, 0xEE);
  const V s2 = _mm512_shuffle_ps(t1, t3, 0x44), s3 = _mm512_shuffle_ps(t1, t3, 0xEE);
  const V s4 = _mm512_shuffle_ps(t4, t6, 0x44), s5 = _mm512_shuffle_ps(t4, t6, 0xEE);
  const V s6 = _mm512_shuffle_ps(t5, t7, 0x44), s7 = _mm512_shuffle_ps(t5, t7, 0xEE);
  r[0] = _mm512_permutex2var_ps(s0, low, s4);
  r[1] = _mm512_permutex2var_ps(s1, low, s5);
  r[2] = _mm512_permutex2var_ps(s2, low, s6);
  r[3] = _mm512_permutex2var_ps(s3, low, s7);
  r[4] = _mm512_permutex2var_ps(s0, high, s4);
  r[5] = _mm512_permutex2var_ps(s1, high, s5);
  r[6] = _mm512_permutex2var_ps(s2, high, s6);
  r[7] = _mm512_permutex2var_ps(s3, high, s7);
}

#include "dsp/kernels/ZSplitFftPasses.h"

}  // namespace
}  // namespace zkernel::avx512::split_two

namespace zkernel::avx512 {

#include "dsp/kernels/ZSplitFftEntries.h"

void SplitFftForwardTwo(ZSplitSpectrum* first, ZSplitSpectrum* second, const float* re0, const float* im0,
                        const float* re1, const float* im1, int32_t phases, int32_t count) {
  using split_two::ForwardOf;
  const split_two::Arrays out{first->re, second->re};
  const split_two::ConstArrays re{re0, re1}, im{im0, im1};
  const bool half = count == 256;
  if (phases == 2)
    half ? ForwardOf<2, true>(out, re, im) : ForwardOf<2, false>(out, re, im);
  else
    half ? ForwardOf<-1, true>(out, re, im) : ForwardOf<-1, false>(out, re, im);
}

void SplitFftInverseTwo(float* firstRe, float* firstIm, float* secondRe, float* secondIm, const ZSplitProducts& first,
                        const ZSplitProducts& second) {
  using split_two::ConstArrays;
  const split_two::Arrays re{firstRe, secondRe}, im{firstIm, secondIm};
  const ConstArrays a{first.a->re, second.a->re}, h{first.h->re, second.h->re};
  if (first.b != nullptr)
    split_two::InverseGroups<true>(re, im, a, h, ConstArrays{first.b->re, second.b->re},
                                   ConstArrays{first.g->re, second.g->re});
  else
    split_two::InverseGroups<false>(re, im, a, h, ConstArrays{}, ConstArrays{});
  split_two::InverseRows(re, im);
}

}  // namespace zkernel::avx512
