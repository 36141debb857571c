#include "dsp/kernels/sse/ZDoubleSse.h"

#include <emmintrin.h>

#include <cmath>

namespace zkernel::sse {

double FillRampDouble(double* out, int32_t n, double start, double step) {
  if (n <= 0) return start;
  // The lanes accumulate, so the vector part carries the rounding of
  // repeated addition; the remainder restarts from one product.
  const int32_t groups = n & ~3;
  __m128d lanes = _mm_set_pd(start + step, start);
  const __m128d advance = _mm_set1_pd(2.0 * step);
  for (int32_t k = 0; k < groups; k += 4) {
    _mm_storeu_pd(out + k, lanes);
    lanes = _mm_add_pd(lanes, advance);
    _mm_storeu_pd(out + k + 2, lanes);
    lanes = _mm_add_pd(lanes, advance);
  }
  double v = start + static_cast<double>(groups) * step;
  for (int32_t k = groups; k < n; ++k) {
    out[k] = v;
    v += step;
  }
  return v;
}

void ClampDouble(double* dst, const double* src, int32_t n, double low, double high) {
  // minpd and maxpd return their second operand when either is NaN; the
  // element goes second so that a NaN element passes through both.
  const __m128d lo = _mm_set1_pd(low);
  const __m128d hi = _mm_set1_pd(high);
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128d a = _mm_loadu_pd(src + k);
    const __m128d b = _mm_loadu_pd(src + k + 2);
    _mm_storeu_pd(dst + k, _mm_max_pd(lo, _mm_min_pd(hi, a)));
    _mm_storeu_pd(dst + k + 2, _mm_max_pd(lo, _mm_min_pd(hi, b)));
  }
  for (; k < n; ++k) {
    const __m128d x = _mm_load_sd(src + k);
    _mm_store_sd(dst + k, _mm_max_sd(lo, _mm_min_sd(hi, x)));
  }
}

void OffsetScaleDouble(double* dst, const double* src, int32_t n, double offset, double scale) {
  for (int32_t k = 0; k < n; ++k) dst[k] = (src[k] + offset) * scale;
}

void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double scale, double offset) {
  for (int32_t k = 0; k < n; ++k) dst[k] = src[k] * scale + offset;
}

void NormalizeComplexDouble(double* dst, const double* src, int32_t n) {
  // Flooring the squared length keeps a zero pair at zero instead of
  // dividing by zero. The square root and the division are exact IEEE
  // operations on both roads, so the pair loop needs no vector twin.
  const __m128d floor = _mm_set1_pd(1e-10);
  const __m128d one = _mm_set1_pd(1.0);
  for (int32_t k = 0; k < n; ++k) {
    const __m128d pair = _mm_loadu_pd(src + 2 * k);
    const __m128d squares = _mm_mul_pd(pair, pair);
    const __m128d m = _mm_add_sd(squares, _mm_unpackhi_pd(squares, squares));
    const __m128d g = _mm_div_sd(one, _mm_sqrt_sd(m, _mm_max_sd(m, floor)));
    _mm_storeu_pd(dst + 2 * k, _mm_mul_pd(pair, _mm_unpacklo_pd(g, g)));
  }
}

void MultiplyComplexByIDouble(double* dst, const double* src, int32_t n) {
  const __m128d signRe = _mm_set_pd(0.0, -0.0);
  for (int32_t k = 0; k < n; ++k) {
    const __m128d pair = _mm_loadu_pd(src + 2 * k);
    const __m128d swapped = _mm_shuffle_pd(pair, pair, 1);
    _mm_storeu_pd(dst + 2 * k, _mm_xor_pd(swapped, signRe));
  }
}

void CubeDouble(double* dst, const double* src, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const double x = src[k];
    dst[k] = x * x * x;
  }
}

void FourthPowerDouble(double* dst, const double* src, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const double x = src[k];
    const double square = x * x;
    dst[k] = square * square;
  }
}

}  // namespace zkernel::sse
