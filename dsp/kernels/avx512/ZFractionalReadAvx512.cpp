// AVX-512 fractional cubic read: sixteen positions per group, their points
// loaded as four runs of sixteen when the group's indices are consecutive
// (the playback rate near 1) and gathered lane by lane otherwise, reading
// exactly the points the one-at-a-time cubic reads. Each lane computes the
// SSE build's cubic in its order, unfused, so the outputs equal the SSE
// build's bit for bit. The positions come through the ramp's slot, which
// holds its SSE build at this level.
#include "dsp/kernels/avx512/ZFractionalReadAvx512.h"

#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZFractionalReadWideKernels.h"

namespace {

int32_t ReadCubicGroups(const float* base, float* out, const int64_t* positions, int32_t n) {
  const __m512i highHalves = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  const __m512i lowHalves = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  int32_t k = 0;
  for (; k <= n - 16; k += 16) {
    const __m512i a = _mm512_loadu_si512(positions + k);
    const __m512i b = _mm512_loadu_si512(positions + k + 8);
    const __m512i whole = _mm512_permutex2var_epi32(a, highHalves, b);
    // The unsigned conversion rounds as the scalar one does.
    const __m512 t =
        _mm512_mul_ps(_mm512_cvtepu32_ps(_mm512_permutex2var_epi32(a, lowHalves, b)), _mm512_set1_ps(0x1p-32f));
    const int32_t first = CubicWholePart(positions[k]);
    __m512 y[4];
    if (CubicWholePart(positions[k + 15]) == first + 15) {
      // A constant step whose sixteen indices span fifteen has them all
      // one apart: the group's points are base[first] .. base[first + 18].
      for (int32_t j = 0; j < 4; ++j) y[j] = _mm512_loadu_ps(base + first + j);
    } else {
      for (int32_t j = 0; j < 4; ++j) y[j] = _mm512_i32gather_ps(whole, base + j, 4);
    }
    _mm512_storeu_ps(out + k, CubicOf(y[0], y[1], y[2], y[3], t));
  }
  return k;
}

}  // namespace

}  // namespace zkernel::avx512
