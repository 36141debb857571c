/*
 * Generates linear gain ramps and applies them to float buffers: filling, multiplying, adding, and
 * cross-summing two inputs. Whole groups take their ramp values from RampLanes, which accumulates
 * in double and rounds to float only on output. The remaining samples restart from a product
 * through RestartAt and then add step one sample at a time. The two roads can differ in the last
 * bits, so moving a group limit changes which samples get which rounding.
 */
#include "dsp/kernels/sse/ZRampSse.h"

#include <emmintrin.h>

namespace zkernel::sse {
namespace {

// Four consecutive ramp values held in double as two lane pairs,
// start + {0, 1} * step and start + {2, 3} * step, advanced by 4 * step.
// Which bits the ramp has depends on this accumulation, so the lanes are
// written out rather than left to the compiler.
class RampLanes {
 public:
  // The step multiples are computed as products once here; after that the lanes only ever add
  // advance_, so rounding error grows with the number of Next calls.
  RampLanes(double start, double step)
      : low_(_mm_add_pd(_mm_set1_pd(start), _mm_mul_pd(_mm_set_pd(1.0, 0.0), _mm_set1_pd(step)))),
        high_(_mm_add_pd(_mm_set1_pd(start), _mm_mul_pd(_mm_set_pd(3.0, 2.0), _mm_set1_pd(step)))),
        advance_(_mm_mul_pd(_mm_set1_pd(4.0), _mm_set1_pd(step))) {}

  // The four values rounded to float, then the lanes move on four samples.
  __m128 Next() {
    // Each conversion leaves two floats in the low half of its register; the move joins them in
    // sample order.
    const __m128 values = _mm_movelh_ps(_mm_cvtpd_ps(low_), _mm_cvtpd_ps(high_));
    low_ = _mm_add_pd(low_, advance_);
    high_ = _mm_add_pd(high_, advance_);
    return values;
  }

 private:
  __m128d low_;
  __m128d high_;
  __m128d advance_;
};

// Where the element-by-element remainder restarts after m samples: a
// product, not the accumulated lanes.
inline double RestartAt(double start, double step, int32_t m) {
  // With m = 0 start comes back untouched, so a short block begins on exactly the caller's value.
  return m > 0 ? start + static_cast<double>(m) * step : start;
}

}  // namespace

// Returns the ramp value for sample n, which can serve as the start of a following block. For n =
// 10, two Next calls cover samples 0 to 7, value restarts at start + 8 * step, and two additions
// bring it to about start + 10 * step.
double FillRamp(float* dst, int32_t n, double start, double step) {
  if (n <= 0) return start;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes ramp(start, step);
    for (; k <= n - 8; k += 8) {
      _mm_storeu_ps(dst + k, ramp.Next());
      _mm_storeu_ps(dst + k + 4, ramp.Next());
    }
  }
  double value = RestartAt(start, step, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(value);
    value += step;
  }
  return value;
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step) {
  if (n <= 0) return start;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes ramp(start, step);
    for (; k <= n - 8; k += 8) {
      // Both loads come before either store, so dst may be exactly src.
      const __m128 x0 = _mm_loadu_ps(src + k);
      const __m128 x1 = _mm_loadu_ps(src + k + 4);
      const __m128 g0 = ramp.Next();
      const __m128 g1 = ramp.Next();
      _mm_storeu_ps(dst + k, _mm_mul_ps(g0, x0));
      _mm_storeu_ps(dst + k + 4, _mm_mul_ps(g1, x1));
    }
  }
  double value = RestartAt(start, step, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(value) * src[k];
    value += step;
  }
  return value;
}

void AddScaledByRamp(float* dst, const float* src, int32_t n, double start, double step) {
  if (n <= 0) return;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes ramp(start, step);
    for (; k <= n - 8; k += 8) {
      const __m128 x0 = _mm_loadu_ps(src + k);
      const __m128 x1 = _mm_loadu_ps(src + k + 4);
      const __m128 d0 = _mm_loadu_ps(dst + k);
      const __m128 d1 = _mm_loadu_ps(dst + k + 4);
      const __m128 g0 = ramp.Next();
      const __m128 g1 = ramp.Next();
      _mm_storeu_ps(dst + k, _mm_add_ps(d0, _mm_mul_ps(g0, x0)));
      _mm_storeu_ps(dst + k + 4, _mm_add_ps(d1, _mm_mul_ps(g1, x1)));
    }
  }
  double value = RestartAt(start, step, k);
  for (; k < n; ++k) {
    dst[k] = dst[k] + static_cast<float>(value) * src[k];
    value += step;
  }
}

void WeightedSumRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                       double startB, double stepB) {
  if (n <= 0) return;
  int32_t k = 0;
  // Groups are four samples here, not eight, so n = 4 already uses the lanes and at most three
  // samples are left over.
  if (n >= 4) {
    RampLanes rampA(startA, stepA);
    RampLanes rampB(startB, stepB);
    for (; k <= n - 4; k += 4) {
      const __m128 xa = _mm_loadu_ps(a + k);
      const __m128 xb = _mm_loadu_ps(b + k);
      const __m128 ga = rampA.Next();
      const __m128 gb = rampB.Next();
      _mm_storeu_ps(dst + k, _mm_add_ps(_mm_mul_ps(gb, xb), _mm_mul_ps(ga, xa)));
    }
  }
  double valueA = RestartAt(startA, stepA, k);
  double valueB = RestartAt(startB, stepB, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(valueB) * b[k] + static_cast<float>(valueA) * a[k];
    valueA += stepA;
    valueB += stepB;
  }
}

}  // namespace zkernel::sse
