// AVX-512 strided and interleaved transfers: the bodies of
// dsp/kernels/wide/ZStridedWideKernels.h on sixteen lanes. Strides 2, 3
// and 4 pick from whole loads with two-source permutes; the others load
// each pick on its own, four per store (permutes of whole loads were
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

// p[0], p[3] .. p[30] from the first two loads (their elements are
// numbered as p), then p[33] .. p[45] from the third.
inline __m512 StridedThirdLanes(const float* p) {
  const __m512i first = _mm512_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0);
  const __m512i rest = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29);
  const __m512 picked = _mm512_permutex2var_ps(_mm512_loadu_ps(p), first, _mm512_loadu_ps(p + 16));
  return _mm512_permutex2var_ps(picked, rest, _mm512_loadu_ps(p + 32));
}

}  // namespace

#include "dsp/kernels/wide/ZStridedWideKernels.h"

}  // namespace zkernel::avx512
