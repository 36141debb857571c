// AVX2 elementwise kernels. Each computes the SSE build's formula in its
// order, every product and sum rounded on its own (no fused multiply-add),
// so its results equal the SSE build's bit for bit and the sound does not
// depend on the processor. Cost per element: as the SSE build, eight lanes
// at a time, no allocation.
#include "dsp/kernels/avx2/ZElementwiseAvx2.h"

#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold) {
  const __m256 limit = _mm256_set1_ps(threshold);
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    // Ordered compares: a NaN sample or threshold never counts.
    const __m256 a = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i), magnitude), limit, _CMP_GE_OQ);
    const __m256 b = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i + 8), magnitude), limit, _CMP_GE_OQ);
    const __m256 c = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i + 16), magnitude), limit, _CMP_GE_OQ);
    const __m256 d = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i + 24), magnitude), limit, _CMP_GE_OQ);
    if (_mm256_movemask_ps(_mm256_or_ps(_mm256_or_ps(a, b), _mm256_or_ps(c, d))) != 0) return true;
  }
  for (; i < n; ++i) {
    if (fabsf(x[i]) >= threshold) return true;
  }
  return false;
}

// 32 elements of each array a step in two chains, then at most one step
// each of 16 and 8, an in-register reduction and the last n mod 8
// elements one at a time: a block of 32 frames (the usual one) is one
// step, about 35 instructions in all, 512 frames about 300. The empty
// statement at the end of a step only pins both chains and the count to
// their registers: without it GCC 12 copies each chain into a new register
// every step and works out the trip count before and after the loop.
uint32_t BitwiseOrPair(const float* a, const float* b, int32_t n) {
  const auto load = [](const float* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); };
  const auto eight = [&load](const float* x, const float* y) { return _mm256_or_si256(load(x), load(y)); };
  __m256i low = _mm256_setzero_si256();
  __m256i high = _mm256_setzero_si256();
  for (; n >= 32; n -= 32, a += 32, b += 32) {
    low = _mm256_or_si256(low, _mm256_or_si256(eight(a, b), eight(a + 16, b + 16)));
    high = _mm256_or_si256(high, _mm256_or_si256(eight(a + 8, b + 8), eight(a + 24, b + 24)));
    __asm__("" : "+x"(low), "+x"(high), "+r"(n));
  }
  const auto reduce = [](__m256i l, __m256i h) {
    const __m256i both = _mm256_or_si256(l, h);
    __m128i bits = _mm_or_si128(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
    bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(1, 0, 3, 2)));
    bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bits));
  };
  // A whole number of steps (every block length a multiple of 32) leaves
  // no rest: one test, where the rest's three took six instructions.
  if (n <= 0) [[likely]]
    return reduce(low, high);
  if (n >= 16) {
    low = _mm256_or_si256(low, eight(a, b));
    high = _mm256_or_si256(high, eight(a + 8, b + 8));
    n -= 16, a += 16, b += 16;
  }
  if (n >= 8) {
    low = _mm256_or_si256(low, eight(a, b));
    n -= 8, a += 8, b += 8;
  }
  uint32_t all = reduce(low, high);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    all |= x | y;
  }
  return all;
}

// zvec::MaxAbs(a, b, n) eight lanes at a time: each step's maximum takes
// the loaded magnitude first and the running value second, which the
// instruction returns where either is NaN or the two compare equal, as
// the SSE pass's does; so the running values never hold a NaN, and any
// order of folding gives the same bits. 32 elements of each array a step
// in four chains (two loads into each), then at most one step of 16, an
// in-register reduction and the last n mod 16 elements one at a time as
// the SSE pass folds its own last ones. A block of 32 frames (the usual
// one) is one step: about 35 instructions in all.
float MaxAbsPair(const float* a, const float* b, int32_t n) {
  if (n <= 0) return 0.0f;
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const auto fold = [&magnitude](const float* p, __m256 m) {
    return _mm256_max_ps(_mm256_and_ps(Load8(p), magnitude), m);
  };
  __m256 a0 = _mm256_setzero_ps(), a1 = a0, b0 = a0, b1 = a0;
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    a0 = fold(a + i + 16, fold(a + i, a0));
    b0 = fold(b + i + 16, fold(b + i, b0));
    a1 = fold(a + i + 24, fold(a + i + 8, a1));
    b1 = fold(b + i + 24, fold(b + i + 8, b1));
  }
  if (i + 16 <= n) {
    a0 = fold(a + i, a0);
    b0 = fold(b + i, b0);
    a1 = fold(a + i + 8, a1);
    b1 = fold(b + i + 8, b1);
    i += 16;
  }
  const __m256 wide = _mm256_max_ps(_mm256_max_ps(a0, a1), _mm256_max_ps(b0, b1));
  __m128 r = _mm_max_ps(_mm256_extractf128_ps(wide, 1), _mm256_castps256_ps128(wide));
  r = _mm_max_ps(_mm_movehl_ps(r, r), r);
  r = _mm_max_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 1, 1)), r);
  float m = _mm_cvtss_f32(r);
  for (; i < n; ++i) {
    const float x = fabsf(a[i]);
    m = x > m ? x : m;
    const float y = fabsf(b[i]);
    m = y > m ? y : m;
  }
  return m;
}

// Eight a test; a group that fails gives the first element without by
// its mask, rounded down to a group of four.
int32_t RunOfFoursInRange(const float* x, int32_t n, float lo, float hi) {
  const __m256 vlo = _mm256_set1_ps(lo);
  const __m256 vhi = _mm256_set1_ps(hi);
  int32_t d = 0;
  for (; d + 8 <= n; d += 8) {
    const __m256 v = _mm256_loadu_ps(x + d);
    const uint32_t inside = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(v, vhi, _CMP_LT_OS), _mm256_cmp_ps(v, vlo, _CMP_GE_OS))));
    if (inside != 0xFFu) return d + (__builtin_ctz(~inside) & ~3);
  }
  if (d + 4 <= n) {
    const __m128 v = _mm_loadu_ps(x + d);
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(v, _mm256_castps256_ps128(vhi)),
                                   _mm_cmpge_ps(v, _mm256_castps256_ps128(vlo)))) == 15)
      d += 4;
  }
  return d;
}

#include "dsp/kernels/wide/ZElementwiseWideKernels.h"

}  // namespace zkernel::avx2
