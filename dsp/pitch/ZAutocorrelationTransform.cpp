#include "dsp/pitch/ZAutocorrelationTransform.h"

#include <emmintrin.h>

#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"

namespace {
constexpr double kAutocorrelationPi = 3.14159265358979323846;
// Partial sums of F[1] and of the odd values' running sums, so that their
// adds overlap.
constexpr int32_t kAutocorrelationPartials = 8;
// From here N holds a whole group of partial sums and N / 2 odd values a
// whole number of stretches.
constexpr int32_t kAutocorrelationSmallest = 4 * kAutocorrelationPartials;
}  // namespace

void ZAutocorrelationTransform::SetSize(int32_t s) {
  if (s == forward_.Size()) return;
  forward_.SetSize(s);
  const int32_t n = s / 2;
  if (s < kAutocorrelationSmallest) return;
  half_.SetSize(n);
  sines_.SetCount(n);
  cosines_.SetCount(n);
  half_work_.SetCount(n);
  power_.SetCount(n + 1);
  for (int32_t k = 0; k < n; ++k) {
    const double a = kAutocorrelationPi * k / n;
    sines_.Data()[k] = static_cast<float>(std::sin(a));
    cosines_.Data()[k] = static_cast<float>(std::cos(a));
  }
}

void ZAutocorrelationTransform::Run(float* work) {
  const int32_t s = forward_.Size();
  forward_.Forward(work);
  if (s < kAutocorrelationSmallest) {
    // The power spectrum: DC and Nyquist are real, the rest times their
    // conjugates.
    work[0] *= work[0];
    work[1] *= work[1];
    zkernel::MultiplyConjugate(work + 2, work + 2, work + 2, s / 2 - 1);
    forward_.Inverse(work);
    forward_.ApplyOutputScale(work);
    return;
  }
  const int32_t n = s / 2;
  // The passes four values to an SSE register (this file's loops would
  // stay scalar otherwise: their trip counts are not known here).
  // P[k], k = 0 .. N, into its own array.
  const float dc = work[0] * work[0];
  const float nyquist = work[1] * work[1];
  float* p = power_.Data();
  for (int32_t k = 0; k < n; k += 4) {
    const __m128 a = _mm_loadu_ps(work + 2 * k);
    const __m128 b = _mm_loadu_ps(work + 2 * k + 4);
    const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    _mm_storeu_ps(p + k, _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im)));
  }
  p[0] = dc;
  p[n] = nyquist;
  // y[k] with P[N - k] read backwards (y[0] = (P[0] + P[N]) / 2, sin 0
  // being 0).
  float* y = half_work_.Data();
  const float* sines = sines_.Data();
  const float* cosines = cosines_.Data();
  const __m128 half = _mm_set1_ps(0.5f);
  for (int32_t k = 0; k < n; k += 4) {
    const __m128 a = _mm_loadu_ps(p + k);
    const __m128 b = _mm_shuffle_ps(_mm_loadu_ps(p + n - k - 3), _mm_loadu_ps(p + n - k - 3), _MM_SHUFFLE(0, 1, 2, 3));
    const __m128 sum = _mm_mul_ps(half, _mm_add_ps(a, b));
    _mm_storeu_ps(y + k, _mm_sub_ps(sum, _mm_mul_ps(_mm_loadu_ps(sines + k), _mm_sub_ps(a, b))));
  }
  // F[1]'s sum in double, eight products to four registers.
  __m128d partial[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
  for (int32_t k = 0; k < n; k += kAutocorrelationPartials) {
    for (int32_t g = 0; g < 2; ++g) {
      const __m128 pv = _mm_loadu_ps(p + k + 4 * g);
      const __m128 cv = _mm_loadu_ps(cosines + k + 4 * g);
      partial[2 * g] = _mm_add_pd(partial[2 * g], _mm_mul_pd(_mm_cvtps_pd(pv), _mm_cvtps_pd(cv)));
      partial[2 * g + 1] = _mm_add_pd(partial[2 * g + 1],
                                      _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(pv, pv)), _mm_cvtps_pd(_mm_movehl_ps(cv, cv))));
    }
  }
  double sums[2];
  _mm_storeu_pd(sums, _mm_add_pd(_mm_add_pd(partial[0], partial[1]), _mm_add_pd(partial[2], partial[3])));
  // The loop took P[0] cos 0 in full; F[1] wants (P[0] - P[N]) / 2.
  const double f1 = sums[0] + sums[1] - 0.5 * (static_cast<double>(dc) + static_cast<double>(nyquist));

  half_.Forward(y);
  const double scale = 2.0 * (forward_.DivideInverse() ? 1.0 / s : 1.0) * forward_.EffectiveOutputScale();
  // Y in the packed layout: y[0] = Y[0], y[1] = Y[N/2], y[2m], y[2m + 1] =
  // Re, Im Y[m]. The even values scaled in place (the odd places are
  // written over below), and -Im Y[m] gathered for the odd ones (the
  // power array is free again).
  const int32_t odd = n / 2;  // F[1], F[3], .. F[N - 1]
  float* r = work;
  float* step = p;
  const __m128 scaleV = _mm_set1_ps(static_cast<float>(scale));
  const __m128 zero = _mm_setzero_ps();
  for (int32_t i = 0; i < n; i += 8) {
    const __m128 a = _mm_loadu_ps(y + i);
    const __m128 b = _mm_loadu_ps(y + i + 4);
    _mm_storeu_ps(r + i, _mm_mul_ps(scaleV, a));
    _mm_storeu_ps(r + i + 4, _mm_mul_ps(scaleV, b));
    _mm_storeu_ps(step + i / 2, _mm_sub_ps(zero, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
  }
  r[0] = static_cast<float>(scale * y[0]);
  r[n] = static_cast<float>(scale * y[1]);
  step[0] = 0.0f;
  // The odd values: F[2t + 1] = F[1] + the steps 1 .. t, in
  // kAutocorrelationPartials stretches whose sums run side by side (an
  // add waits on the one before it in its own stretch only), each stretch
  // run from the total of the ones before it.
  const int32_t stretch = odd / kAutocorrelationPartials;
  // The eight stretches two to a register (stretches 2g and 2g + 1 in
  // pair g): each lane adds the widened step and rounds scale * sum as a
  // scalar stretch would, so the values are the same bits; the sums stay
  // in registers, where the scalar sums went through memory with every
  // add. About 4.5 operations a value against about 8.
  const auto stepPair = [step, stretch](int32_t g, int32_t q) {
    const float* a = step + 2 * g * stretch + q;
    return _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(a), _mm_load_ss(a + stretch)));
  };
  // Four named registers: an array of them, its loop over the pairs left
  // rolled, went through memory with every add.
  static_assert(kAutocorrelationPartials == 8, "four pairs of stretches");
  __m128d run0 = _mm_setzero_pd(), run1 = run0, run2 = run0, run3 = run0;
  for (int32_t q = 0; q < stretch; ++q) {
    run0 = _mm_add_pd(run0, stepPair(0, q));
    run1 = _mm_add_pd(run1, stepPair(1, q));
    run2 = _mm_add_pd(run2, stepPair(2, q));
    run3 = _mm_add_pd(run3, stepPair(3, q));
  }
  double totals[kAutocorrelationPartials];
  _mm_storeu_pd(totals, run0);
  _mm_storeu_pd(totals + 2, run1);
  _mm_storeu_pd(totals + 4, run2);
  _mm_storeu_pd(totals + 6, run3);
  double at = f1;
  for (double& v : totals) {
    const double total = v;
    v = at;
    at += total;
  }
  run0 = _mm_loadu_pd(totals);
  run1 = _mm_loadu_pd(totals + 2);
  run2 = _mm_loadu_pd(totals + 4);
  run3 = _mm_loadu_pd(totals + 6);
  const __m128d scaleD = _mm_set1_pd(scale);
  // Stretches 2g and 2g + 1 of pair g: F at t and at t + stretch.
  const auto write = [r, stretch, scaleD](int32_t g, int32_t q, __m128d sum) {
    const __m128 v = _mm_cvtpd_ps(_mm_mul_pd(scaleD, sum));
    const int32_t t = 2 * g * stretch + q;
    _mm_store_ss(r + 2 * t + 1, v);
    _mm_store_ss(r + 2 * (t + stretch) + 1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
  };
  for (int32_t q = 0; q < stretch; ++q) {
    run0 = _mm_add_pd(run0, stepPair(0, q));
    run1 = _mm_add_pd(run1, stepPair(1, q));
    run2 = _mm_add_pd(run2, stepPair(2, q));
    run3 = _mm_add_pd(run3, stepPair(3, q));
    write(0, q, run0);
    write(1, q, run1);
    write(2, q, run2);
    write(3, q, run3);
  }
  // r[S - i] = r[i], i = 1 .. N - 1: the upper half the lower read
  // backwards, four at a time from i = N - 4 down (i = 1 .. 3 alone).
  for (int32_t i = 4; i < n; i += 4) {
    const __m128 v = _mm_loadu_ps(r + i);
    _mm_storeu_ps(r + s - i - 3, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
  }
  for (int32_t i = 1; i < 4; ++i) r[s - i] = r[i];
}
