// AVX-512 waveshaper renderers: the selector of slot 144 and the five
// renderers of every curve (dsp/kernels/wide/ZWaveshaperWide*.h say what
// they compute; this file gives the build's lanes). The block
// forms run 16 lanes while 16 samples remain, then one group of 8 and one
// of 4, then one at a time; the antiderivative forms' slopes run in 8
// double lanes and their output stage in 16 float lanes.
#include "dsp/kernels/avx512/ZWaveshaperAvx512.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>
#include <cstring>

#include "dsp/ZRationalTanhStepSlope.h"
#include "dsp/ZSineStepSlope.h"
#include "dsp/ZVectorMath.h"
#include "dsp/ZWaveshaper.h"
#include "dsp/kernels/avx512/ZApproxAvx512.h"
#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {
namespace {

// The 16-lane float operations the frame adds to the approximations'.
namespace shaper_frame {
inline __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
inline __m512 Load(__m512, const float* p) { return _mm512_loadu_ps(p); }
inline void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
}  // namespace shaper_frame

// The double lanes of the antiderivative form, unfused (AVX-512 F only: the
// sign is cleared through the integer lanes).
struct ShaperDoubles {
  using D = __m512d;
  static constexpr int32_t kLanes = 8;
  static __m512 FloatLanes() { return _mm512_setzero_ps(); }
  static constexpr uint32_t kAll = 0xffu;
  static D Widen(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  static D Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, D v) { _mm512_storeu_pd(p, v); }
  static D Splat(double v) { return _mm512_set1_pd(v); }
  static D Add(D a, D b) { return _mm512_add_pd(a, b); }
  static D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
  static D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static D Magnitude(D a) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7fffffffffffffffll)));
  }
  // The lanes where a <= b (not NaN), as bits.
  static uint32_t AtMost(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  // The lanes whose |step| exceeds 1e-10 (not NaN), as bits.
  static uint32_t Divides(D step) { return _mm512_cmp_pd_mask(Magnitude(step), Splat(1e-10), _CMP_GT_OQ); }
  // yes in the lanes whose bit is set, else no.
  static D Choose(uint32_t bits, D yes, D no) { return _mm512_mask_blend_pd(static_cast<__mmask8>(bits), no, yes); }
  static D Div(D a, D b) { return _mm512_div_pd(a, b); }
  static void Narrow(D v, float* p) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  // lo and hi narrowed, as the float lanes' low and high halves.
  static __m512 NarrowPair(D lo, D hi) {
    const __m512d low = _mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(lo)));
    return _mm512_castpd_ps(_mm512_insertf64x4(low, _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1));
  }
};

#include "dsp/kernels/wide/ZWaveshaperWideSelector.h"

}  // namespace

WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type) {
  return shaper_frame::SelectRenderer(antiAliased, hasThreshold, folded, type);
}

}  // namespace zkernel::avx512
