// The AVX-512 double lane approximations over arrays, for
// ZDoubleLaneApproximationsTest.cpp (this file alone is compiled with the
// AVX-512 flags; it uses no std:: code, so no shared inline function is
// emitted here with EVEX instructions).
#include <immintrin.h>

#include <cstdint>

#include "dsp/kernels/avx512/ZApproxAvx512.h"

namespace double_lane_approximations_avx512_probe {
namespace {

template <class V, class Load, class Store>
void Groups(int32_t which, const double* a, const double* b, double* out, int32_t n, int32_t width, Load load,
            Store store) {
  for (int32_t i = 0; i + width <= n; i += width) {
    const V x = load(a + i);
    V y;
    switch (which) {
      case 0: y = zkernel::avx512::ApproxSinDouble(x); break;
      case 1: y = zkernel::avx512::ApproxExpDouble(x); break;
      case 2: y = zkernel::avx512::ApproxLogDouble(x); break;
      default: y = zkernel::avx512::ApproxPowDouble(x, load(b + i)); break;
    }
    store(out + i, y);
  }
}

}  // namespace

// Function `which` (0 sin, 1 exp, 2 log, 3 pow(a, b)) over the first
// n - n % width values, in groups of `width` (8, 4 or 2) lanes.
void Run(int32_t which, int32_t width, const double* a, const double* b, double* out, int32_t n) {
  if (width == 8) {
    Groups<__m512d>(which, a, b, out, n, 8, [](const double* p) { return _mm512_loadu_pd(p); },
                    [](double* p, __m512d v) { _mm512_storeu_pd(p, v); });
  } else if (width == 4) {
    Groups<__m256d>(which, a, b, out, n, 4, [](const double* p) { return _mm256_loadu_pd(p); },
                    [](double* p, __m256d v) { _mm256_storeu_pd(p, v); });
  } else {
    Groups<__m128d>(which, a, b, out, n, 2, [](const double* p) { return _mm_loadu_pd(p); },
                    [](double* p, __m128d v) { _mm_storeu_pd(p, v); });
  }
}

}  // namespace double_lane_approximations_avx512_probe
