// AVX2 strided and interleaved transfers: the bodies of
// dsp/kernels/wide/ZStridedWideKernels.h on eight lanes. Strides 2, 3 and
// 4 pick from whole loads with two to four shuffles per eight outputs; the
// others load each pick on its own, four per store. Moves only, so the
// results are the SSE build's bit for bit. Cost: memory-bound from stride
// 2 on.
#include "dsp/kernels/avx2/ZStridedAvx2.h"

#include <cstddef>

#include "dsp/kernels/avx2/ZAvx2Lanes.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::avx2 {

namespace {

using StridedWide = __m256;
constexpr int32_t kStridedWidth = 8;

// The even or odd floats of each 128-bit half of two loads, then the
// halves put in order: [a0 a2 b0 b2 | a4 a6 b4 b6] -> [a0 a2 a4 a6 b0 ..].
template <int kPick>
inline __m256 StridedHalfLanes(const float* p) {
  const __m256 picked = _mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), kPick);
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(picked), _MM_SHUFFLE(3, 1, 2, 0)));
}
inline __m256 StridedEvenLanes(const float* p) { return StridedHalfLanes<_MM_SHUFFLE(2, 0, 2, 0)>(p); }
inline __m256 StridedOddLanes(const float* p) { return StridedHalfLanes<_MM_SHUFFLE(3, 1, 3, 1)>(p); }

// Lanes 0 and 4 of four loads a..d: [a0 b0 c0 d0 | a4 b4 c4 d4], then
// reordered to a0 a4 b0 b4 c0 c4 d0 d4, i.e. p[0], p[4] .. p[28].
inline __m256 StridedQuarterLanes(const float* p) {
  const __m256 ab = _mm256_unpacklo_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8));
  const __m256 cd = _mm256_unpacklo_ps(_mm256_loadu_ps(p + 16), _mm256_loadu_ps(p + 24));
  const __m256 abcd = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab), _mm256_castps_pd(cd)));
  return _mm256_permutevar8x32_ps(abcd, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Lanes i of a, b, c where i mod 3 is 0, 1, 2: [a0 b1 c2 a3 b4 c5 a6 b7]
// = p[0, 9, 18, 3, 12, 21, 6, 15], then put in order.
inline __m256 StridedThirdLanes(const float* p) {
  const __m256 ab = _mm256_blend_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), 0x92);
  const __m256 abc = _mm256_blend_ps(ab, _mm256_loadu_ps(p + 16), 0x24);
  return _mm256_permutevar8x32_ps(abc, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
}

}  // namespace

#include "dsp/kernels/wide/ZStridedWideKernels.h"

}  // namespace zkernel::avx2
