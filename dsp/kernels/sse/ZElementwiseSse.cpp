#include "dsp/kernels/sse/ZElementwiseSse.h"

#include <emmintrin.h>

namespace zkernel::sse {
namespace {

// The shape every kernel here shares: eight floats per step as two 4-lane
// vectors (unaligned loads, all loads before the stores, so dst may be a
// source), then the remainder one element at a time. `vec` and `one` are
// the same formula on four lanes and on one float.
template <class Vec, class One, class... Src>
inline void Map(float* dst, int32_t n, Vec vec, One one, const Src*... src) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128 low = vec(_mm_loadu_ps(src + i)...);
    const __m128 high = vec(_mm_loadu_ps(src + i + 4)...);
    _mm_storeu_ps(dst + i, low);
    _mm_storeu_ps(dst + i + 4, high);
  }
  for (; i < n; ++i) dst[i] = one(src[i]...);
}

}  // namespace

void AddScaled(float* dst, const float* src, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  Map(
      dst, n, [g](__m128 d, __m128 s) { return _mm_add_ps(d, _mm_mul_ps(s, g)); },
      [gain](float d, float s) { return d + s * gain; }, static_cast<const float*>(dst), src);
}

}  // namespace zkernel::sse
