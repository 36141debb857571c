// AVX2 waveshaper renderers: the selector of slot 144 and the five
// renderers of every curve (dsp/kernels/wide/ZWaveshaperWide*.h say what
// they compute; this file gives the build's lanes). The block
// forms run 8 lanes while 8 samples remain, then 4, then one at a time;
// the antiderivative forms' slopes run in 4 double lanes and their output
// stage in 8 float lanes.
#include "dsp/kernels/avx2/ZWaveshaperAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>
#include <cstring>

#include "dsp/ZRationalTanhStepSlope.h"
#include "dsp/ZSineStepSlope.h"
#include "dsp/ZVectorMath.h"
#include "dsp/ZWaveshaper.h"
#include "dsp/kernels/avx2/ZApproxAvx2.h"
#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {
namespace {

// The double lanes of the antiderivative form, unfused.
struct ShaperDoubles {
  using D = __m256d;
  static constexpr int32_t kLanes = 4;
  static __m256 FloatLanes() { return _mm256_setzero_ps(); }
  static constexpr uint32_t kAll = 0xfu;
  static D Widen(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static D Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, D v) { _mm256_storeu_pd(p, v); }
  static D Splat(double v) { return _mm256_set1_pd(v); }
  static D Add(D a, D b) { return _mm256_add_pd(a, b); }
  static D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D Magnitude(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  // The lanes where a <= b (not NaN), as bits.
  static uint32_t AtMost(D a, D b) {
    return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ)));
  }
  // The lanes whose |step| exceeds 1e-10 (not NaN), as bits.
  static uint32_t Divides(D step) {
    return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_cmp_pd(Magnitude(step), Splat(1e-10), _CMP_GT_OQ)));
  }
  // yes in the lanes whose bit is set, else no.
  static D Choose(uint32_t bits, D yes, D no) {
    const __m256i lane = _mm256_setr_epi64x(1, 2, 4, 8);
    const __m256i set = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(bits), lane), lane);
    return _mm256_blendv_pd(no, yes, _mm256_castsi256_pd(set));
  }
  static D Div(D a, D b) { return _mm256_div_pd(a, b); }
  static void Narrow(D v, float* p) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  // lo and hi narrowed, as the float lanes' low and high halves.
  static __m256 NarrowPair(D lo, D hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }
};

#include "dsp/kernels/wide/ZWaveshaperWideSelector.h"

}  // namespace

WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type) {
  return shaper_frame::SelectRenderer(antiAliased, hasThreshold, folded, type);
}

}  // namespace zkernel::avx2
