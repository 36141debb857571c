// AVX2 waveshaper renderers: the selector of slot 144 and the five
// renderers of the sine, cubic, parabola and rational curves
// (dsp/kernels/wide/ZWaveshaperWide*.h say what they compute). The block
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

namespace zkernel::avx2 {
namespace {

// The groups of the block forms: 8 lanes while 8 remain, then 4; returns
// where the one-at-a-time rest starts.
template <class Step>
inline int32_t ForShaperGroups(int32_t n, Step step) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) step.template operator()<__m256>(i);
  if (i + 4 <= n) {
    step.template operator()<__m128>(i);
    i += 4;
  }
  return i;
}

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
  static bool AllAtMost(D a, D b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ)) == 0xf; }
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
};

#include "dsp/kernels/wide/ZWaveshaperWideSine.h"
#include "dsp/kernels/wide/ZWaveshaperWidePolynomialFrame.h"
#include "dsp/kernels/wide/ZWaveshaperWideQuadratic.h"
#include "dsp/kernels/wide/ZWaveshaperWideCubic.h"
#include "dsp/kernels/wide/ZWaveshaperWideRational.h"

// The tanh, rational tanh and arctangent curves over the frame they share.
#include "dsp/kernels/wide/ZWaveshaperWideCurveFrame.h"
#include "dsp/kernels/wide/ZWaveshaperWideAtan.h"
#include "dsp/kernels/wide/ZWaveshaperWideRationalTanh.h"
#include "dsp/kernels/wide/ZWaveshaperWideTanh.h"

constexpr WaveshaperRenderer kSineForms[5] = {&shaper_frame::RenderAntiderivative<ShaperDoubles>,
                                              &shaper_frame::Render<shaper_frame::Plain>,
                                              &shaper_frame::Render<shaper_frame::Folded>,
                                              &shaper_frame::Render<shaper_frame::Threshold>,
                                              &shaper_frame::Render<shaper_frame::FoldedThreshold>};

namespace quadratic = shaper_frame::quadratic;
constexpr WaveshaperRenderer kQuadraticForms[5] = {
    &shaper_frame::RenderQuotientAntiderivative<ShaperDoubles, quadratic::Antiderivative>,
    &shaper_frame::RenderGrouped<quadratic::Plain>, &shaper_frame::RenderGrouped<quadratic::Folded>,
    &shaper_frame::RenderGrouped<quadratic::Threshold>, &shaper_frame::RenderGrouped<quadratic::FoldedThreshold>};

namespace cubic = shaper_frame::cubic;
constexpr WaveshaperRenderer kCubicForms[5] = {
    &shaper_frame::RenderQuotientAntiderivative<ShaperDoubles, cubic::Antiderivative>,
    &shaper_frame::RenderGrouped<cubic::Plain>, &shaper_frame::RenderGrouped<cubic::Folded>,
    &shaper_frame::RenderGrouped<cubic::Threshold>, &shaper_frame::RenderGrouped<cubic::FoldedThreshold>};

namespace rational = shaper_frame::rational;
constexpr WaveshaperRenderer kRationalForms[5] = {
    &shaper_frame::RenderQuotientAntiderivative<ShaperDoubles, rational::Antiderivative>,
    &shaper_frame::RenderGrouped<rational::Plain>, &shaper_frame::RenderGrouped<rational::Folded>,
    &shaper_frame::RenderGrouped<rational::Threshold>, &shaper_frame::RenderGrouped<rational::FoldedThreshold>};

// The five forms of a curve over ZWaveshaperWideCurveFrame.h, in the
// selector's order.
template <class C>
constexpr WaveshaperRenderer kCurveForms[5] = {&shaper_frame::RenderCurveAntiderivative<C, ShaperDoubles>,
                                               &shaper_frame::RenderCurve<shaper_frame::PlainOf<C>>,
                                               &shaper_frame::RenderCurve<shaper_frame::FoldedOf<C>>,
                                               &shaper_frame::RenderCurve<shaper_frame::ThresholdOf<C>>,
                                               &shaper_frame::RenderCurve<shaper_frame::FoldedThresholdOf<C>>};

// This build's renderers by type, the forms in the selector's order.
constexpr const WaveshaperRenderer* kByType[9] = {
    kSineForms, kCubicForms, kQuadraticForms, kRationalForms, kCurveForms<TanhCurve>, kCurveForms<RationalTanhCurve>,
    kCurveForms<AtanCurve>, kCubicForms, kCurveForms<AtanCurve>,
};

}  // namespace

WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type) {
  if (static_cast<uint32_t>(type) > 8u) return nullptr;
  return kByType[type][antiAliased ? 0 : 1 + (folded ? 1 : 0) + (hasThreshold ? 2 : 0)];
}

}  // namespace zkernel::avx2
