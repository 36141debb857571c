// AVX-512 fractional cubic read: sixteen positions per group, their points
// loaded as four runs of sixteen when the group's indices are consecutive
// (the playback rate near 1) and otherwise each lane's four as one run,
// transposed into place (faster here than gathers), reading exactly the
// points the one-at-a-time cubic reads. Each lane computes the SSE build's
// cubic in its order, unfused, so the outputs equal the SSE build's bit
// for bit. The positions come through the ramp's slot, which
// holds its SSE build at this level.
#include "dsp/kernels/avx512/ZFractionalReadAvx512.h"

#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZFractionalReadWideKernels.h"

namespace {

int32_t ReadCubicGroups(const float* base, float* out, const int64_t* positions, int32_t n) {
  const __m512i lowHalves = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  int32_t k = 0;
  for (; k <= n - 16; k += 16) {
    const __m512i a = _mm512_loadu_si512(positions + k);
    const __m512i b = _mm512_loadu_si512(positions + k + 8);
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
      // Each lane's four points are one run: the runs of lanes j, j + 4,
      // j + 8 and j + 12 go into one register, then each quarter is
      // transposed (4 x 4).
      __m512 run[4];
      for (int32_t j = 0; j < 4; ++j) {
        __m512 r = _mm512_castps128_ps512(_mm_loadu_ps(base + CubicWholePart(positions[k + j])));
        r = _mm512_insertf32x4(r, _mm_loadu_ps(base + CubicWholePart(positions[k + j + 4])), 1);
        r = _mm512_insertf32x4(r, _mm_loadu_ps(base + CubicWholePart(positions[k + j + 8])), 2);
        run[j] = _mm512_insertf32x4(r, _mm_loadu_ps(base + CubicWholePart(positions[k + j + 12])), 3);
      }
      const __m512 t0 = _mm512_unpacklo_ps(run[0], run[1]), t1 = _mm512_unpacklo_ps(run[2], run[3]);
      const __m512 t2 = _mm512_unpackhi_ps(run[0], run[1]), t3 = _mm512_unpackhi_ps(run[2], run[3]);
      y[0] = _mm512_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
      y[1] = _mm512_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
      y[2] = _mm512_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
      y[3] = _mm512_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    }
    _mm512_storeu_ps(out + k, CubicOf(y[0], y[1], y[2], y[3], t));
  }
  return k;
}

}  // namespace

}  // namespace zkernel::avx512
