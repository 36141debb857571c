// AVX2 ramp kernels, bit for bit the SSE build's: the double ramp of four
// lanes start + {0, 1, 2, 3} * step advanced by 4 * step per four elements
// (one four-lane double vector here), the vector part over whole groups of
// eight (of four for the two-ramp mix), the rest restarting at
// start + m * step; every product and sum rounded on its own. The lanes are
// one chain of additions, so the ramp itself runs no faster than in the SSE
// build; the elements' own arithmetic is eight wide. Cost per element: a
// quarter of a double add, one conversion and the element's arithmetic.
#include "dsp/kernels/avx2/ZRampAvx2.h"

#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {
namespace {

class RampLanes4 {
 public:
  RampLanes4(double start, double step)
      : lanes_(_mm256_add_pd(_mm256_set1_pd(start), _mm256_mul_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), _mm256_set1_pd(step)))),
        advance_(_mm256_mul_pd(_mm256_set1_pd(4.0), _mm256_set1_pd(step))) {}

  // The next four values rounded to float.
  __m128 Next4() {
    const __m128 values = _mm256_cvtpd_ps(lanes_);
    lanes_ = _mm256_add_pd(lanes_, advance_);
    return values;
  }
  __m256 Next8() {
    const __m128 low = Next4();
    return _mm256_set_m128(Next4(), low);
  }

 private:
  __m256d lanes_;
  __m256d advance_;
};

// Where the element-by-element rest restarts after m elements: a product,
// not the accumulated lanes.
inline double RampRestart(double start, double step, int32_t m) {
  return m > 0 ? start + static_cast<double>(m) * step : start;
}

}  // namespace

double FillRamp(float* dst, int32_t n, double start, double step) {
  if (n <= 0) return start;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes4 ramp(start, step);
    for (; k <= n - 8; k += 8) _mm256_storeu_ps(dst + k, ramp.Next8());
  }
  double value = RampRestart(start, step, k);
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
    RampLanes4 ramp(start, step);
    for (; k <= n - 8; k += 8) {
      const __m256 x = Load8(src + k);
      _mm256_storeu_ps(dst + k, _mm256_mul_ps(ramp.Next8(), x));
    }
  }
  double value = RampRestart(start, step, k);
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
    RampLanes4 ramp(start, step);
    for (; k <= n - 8; k += 8) {
      const __m256 x = Load8(src + k);
      const __m256 d = Load8(dst + k);
      _mm256_storeu_ps(dst + k, _mm256_add_ps(d, _mm256_mul_ps(ramp.Next8(), x)));
    }
  }
  double value = RampRestart(start, step, k);
  for (; k < n; ++k) {
    dst[k] = dst[k] + static_cast<float>(value) * src[k];
    value += step;
  }
}

void WeightedSumRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                       double startB, double stepB) {
  if (n <= 0) return;
  int32_t k = 0;
  if (n >= 4) {
    RampLanes4 rampA(startA, stepA);
    RampLanes4 rampB(startB, stepB);
    for (; k <= n - 8; k += 8) {
      const __m256 ga = rampA.Next8();
      const __m256 gb = rampB.Next8();
      _mm256_storeu_ps(dst + k, _mm256_add_ps(_mm256_mul_ps(gb, Load8(b + k)), _mm256_mul_ps(ga, Load8(a + k))));
    }
    if (k <= n - 4) {
      const __m128 ga = rampA.Next4();
      const __m128 gb = rampB.Next4();
      _mm_storeu_ps(dst + k, _mm_add_ps(_mm_mul_ps(gb, _mm_loadu_ps(b + k)), _mm_mul_ps(ga, _mm_loadu_ps(a + k))));
      k += 4;
    }
  }
  double valueA = RampRestart(startA, stepA, k);
  double valueB = RampRestart(startB, stepB, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(valueB) * b[k] + static_cast<float>(valueA) * a[k];
    valueA += stepA;
    valueB += stepB;
  }
}

}  // namespace zkernel::avx2
