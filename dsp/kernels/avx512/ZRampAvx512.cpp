// AVX-512 ramp kernels, bit for bit the SSE build's (see avx2/ZRampAvx2.cpp
// for the ramp): the double lanes stay one chain of four, the elements'
// own arithmetic runs sixteen wide, then one group of eight (and of four
// for the two-ramp mix), then single elements. Cost per element: a quarter
// of a double add, one conversion and the element's arithmetic.
#include "dsp/kernels/avx512/ZRampAvx512.h"

#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {
namespace {

class RampLanes4 {
 public:
  RampLanes4(double start, double step)
      : lanes_(_mm256_add_pd(_mm256_set1_pd(start), _mm256_mul_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), _mm256_set1_pd(step)))),
        advance_(_mm256_mul_pd(_mm256_set1_pd(4.0), _mm256_set1_pd(step))) {}

  __m128 Next4() {
    const __m128 values = _mm256_cvtpd_ps(lanes_);
    lanes_ = _mm256_add_pd(lanes_, advance_);
    return values;
  }
  __m256 Next8() {
    const __m128 low = Next4();
    return _mm256_set_m128(Next4(), low);
  }
  __m512 Next16() {
    const __m512 low = _mm512_castps256_ps512(Next8());
    const __m256 high = Next8();
    // Joined through the double view: inserting eight floats is a DQ
    // instruction, four doubles are Foundation.
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castps_pd(low), _mm256_castps_pd(high), 1));
  }

 private:
  __m256d lanes_;
  __m256d advance_;
};

inline double RampRestart(double start, double step, int32_t m) {
  return m > 0 ? start + static_cast<double>(m) * step : start;
}

}  // namespace

double FillRamp(float* dst, int32_t n, double start, double step) {
  if (n <= 0) return start;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes4 ramp(start, step);
    for (; k <= n - 16; k += 16) _mm512_storeu_ps(dst + k, ramp.Next16());
    if (k <= n - 8) {
      _mm256_storeu_ps(dst + k, ramp.Next8());
      k += 8;
    }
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
    for (; k <= n - 16; k += 16) {
      const __m512 x = Load16(src + k);
      _mm512_storeu_ps(dst + k, _mm512_mul_ps(ramp.Next16(), x));
    }
    if (k <= n - 8) {
      const __m256 x = Load8(src + k);
      _mm256_storeu_ps(dst + k, _mm256_mul_ps(ramp.Next8(), x));
      k += 8;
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
    for (; k <= n - 16; k += 16) {
      const __m512 x = Load16(src + k);
      const __m512 d = Load16(dst + k);
      _mm512_storeu_ps(dst + k, _mm512_add_ps(d, _mm512_mul_ps(ramp.Next16(), x)));
    }
    if (k <= n - 8) {
      const __m256 x = Load8(src + k);
      const __m256 d = Load8(dst + k);
      _mm256_storeu_ps(dst + k, _mm256_add_ps(d, _mm256_mul_ps(ramp.Next8(), x)));
      k += 8;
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
    for (; k <= n - 16; k += 16) {
      const __m512 ga = rampA.Next16();
      const __m512 gb = rampB.Next16();
      _mm512_storeu_ps(dst + k, _mm512_add_ps(_mm512_mul_ps(gb, Load16(b + k)), _mm512_mul_ps(ga, Load16(a + k))));
    }
    if (k <= n - 8) {
      const __m256 ga = rampA.Next8();
      const __m256 gb = rampB.Next8();
      _mm256_storeu_ps(dst + k, _mm256_add_ps(_mm256_mul_ps(gb, Load8(b + k)), _mm256_mul_ps(ga, Load8(a + k))));
      k += 8;
    }
    if (k <= n - 4) {
      const __m128 ga = rampA.Next4();
      const __m128 gb = rampB.Next4();
      _mm_storeu_ps(dst + k, _mm_add_ps(_mm_mul_ps(gb, Load4(b + k)), _mm_mul_ps(ga, Load4(a + k))));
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

}  // namespace zkernel::avx512
