// The AVX-512 lane approximations over arrays, for ZLaneApproximationsTest.cpp
// (this file alone is compiled with -mavx512f/vl/bw; it uses no std:: code, so
// no shared inline function is emitted here with AVX instructions).
#include <immintrin.h>

#include <cstdint>

#include "dsp/kernels/avx512/ZApproxAvx512.h"

namespace lane_approximations_avx512_probe {
namespace {

template <class V, class Load, class Store>
void Groups(int32_t which, const float* a, const float* b, float* out, int32_t n, int32_t width, Load load,
            Store store) {
  for (int32_t i = 0; i + width <= n; i += width) {
    const V x = load(a + i);
    V y;
    switch (which) {
      case 0: y = zkernel::avx512::ApproxSin(x); break;
      case 1: y = zkernel::avx512::ApproxCos(x); break;
      case 2: y = zkernel::avx512::ApproxExp(x); break;
      case 3: y = zkernel::avx512::ApproxLog(x); break;
      case 5: y = zkernel::avx512::ApproxTanh(x); break;
      case 6: y = zkernel::avx512::ApproxAtan(x); break;
      default: y = zkernel::avx512::ApproxPow(x, load(b + i)); break;
    }
    store(out + i, y);
  }
}

}  // namespace

// Function `which` (0 sin, 1 cos, 2 exp, 3 log, 4 pow(a, b), 5 tanh, 6 atan)
// over the first n - n % width values, in groups of `width` (16, 8 or 4) lanes.
void Run(int32_t which, int32_t width, const float* a, const float* b, float* out, int32_t n) {
  if (width == 16) {
    Groups<__m512>(which, a, b, out, n, 16, [](const float* p) { return _mm512_loadu_ps(p); },
                   [](float* p, __m512 v) { _mm512_storeu_ps(p, v); });
  } else if (width == 8) {
    Groups<__m256>(which, a, b, out, n, 8, [](const float* p) { return _mm256_loadu_ps(p); },
                   [](float* p, __m256 v) { _mm256_storeu_ps(p, v); });
  } else {
    Groups<__m128>(which, a, b, out, n, 4, [](const float* p) { return _mm_loadu_ps(p); },
                   [](float* p, __m128 v) { _mm_storeu_ps(p, v); });
  }
}

}  // namespace lane_approximations_avx512_probe
