// AVX-512 strided and interleaved transfers: the bodies of
// dsp/kernels/wide/ZStridedWideKernels.h on sixteen lanes. Strides 2 and 4
// pick from whole loads with two-source permutes; the others load each
// pick on its own, sixteen per store (permutes of whole loads were
// measured slower at stride 8). Moves only, so the results are the
// SSE build's bit for bit. Cost: memory-bound from stride 2 on.
#include "dsp/kernels/avx512/ZStridedAvx512.h"

#include <cstddef>

#include "dsp/kernels/avx512/ZAvx512Lanes.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::avx512 {

namespace {

using StridedWide = __m512;
constexpr int32_t kStridedWidth = 16;

inline __m512 StridedEvenLanes(const float* p) {
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  return _mm512_permutex2var_ps(_mm512_loadu_ps(p), even, _mm512_loadu_ps(p + 16));
}
inline __m512 StridedOddLanes(const float* p) {
  const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  return _mm512_permutex2var_ps(_mm512_loadu_ps(p), odd, _mm512_loadu_ps(p + 16));
}

// p[0], p[4] .. p[28] from the first two loads into the low eight lanes,
// p[32] .. p[60] from the other two into the high eight.
inline __m512 StridedQuarterLanes(const float* p) {
  const __m512i picks = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 4, 8, 12, 16, 20, 24, 28);
  const __m512 low = _mm512_permutex2var_ps(_mm512_loadu_ps(p), picks, _mm512_loadu_ps(p + 16));
  const __m512 high = _mm512_permutex2var_ps(_mm512_loadu_ps(p + 32), picks, _mm512_loadu_ps(p + 48));
  return _mm512_mask_blend_ps(0xFF00, low, high);
}

// p[0], p[s] .. p[15 s] from sixteen single-float loads.
inline __m128 StridedPickFour(const float* p, ptrdiff_t s) {
  const __m128 ab = _mm_unpacklo_ps(_mm_load_ss(p), _mm_load_ss(p + s));
  const __m128 cd = _mm_unpacklo_ps(_mm_load_ss(p + 2 * s), _mm_load_ss(p + 3 * s));
  return _mm_movelh_ps(ab, cd);
}
inline __m512 StridedPickLanes(const float* p, ptrdiff_t s) {
  const __m256 low = Join(StridedPickFour(p, s), StridedPickFour(p + 4 * s, s));
  const __m256 high = Join(StridedPickFour(p + 8 * s, s), StridedPickFour(p + 12 * s, s));
  return Join(low, high);
}

}  // namespace

#include "dsp/kernels/wide/ZStridedWideKernels.h"

}  // namespace zkernel::avx512
