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

void NegateInPlace(float* x, int32_t n) {
  Map(x, n, [](auto v) { return FlipSign(v); }, static_cast<const float*>(x));
}

void FractionalPart(float* dst, const float* src, int32_t n) {
  Map(dst, n, [](auto x) { return Sub(x, Floor(x)); }, src);
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c) {
  Map(dst, n, [c](auto s) { return Sub(Splat(s, c), s); }, src);
}

void ClampRange(float* dst, const float* src, int32_t n, float lo, float hi) {
  Map(dst, n, [lo, hi](auto s) { return Max(Min(s, Splat(s, hi)), Splat(s, lo)); }, src);
}

void AddScaled(float* dst, const float* src, int32_t n, float gain) {
  Map(dst, n, [gain](auto d, auto s) { return Add(d, Mul(s, Splat(s, gain))); }, static_cast<const float*>(dst), src);
}

void OffsetThenScale(float* dst, const float* src, int32_t n, float offset, float scale) {
  Map(dst, n, [offset, scale](auto x) { return Mul(Add(x, Splat(x, offset)), Splat(x, scale)); }, src);
}

void OffsetScaleClamp(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi) {
  Map(
      dst, n,
      [offset, scale, lo, hi](auto x) {
        return Max(Min(Mul(Add(x, Splat(x, offset)), Splat(x, scale)), Splat(x, hi)), Splat(x, lo));
      },
      src);
}

void ScaleAndOffset(float* dst, const float* src, int32_t n, float scale, float offset) {
  Map(dst, n, [scale, offset](auto x) { return Add(Mul(x, Splat(x, scale)), Splat(x, offset)); }, src);
}

}  // namespace zkernel::avx2
