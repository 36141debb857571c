#include "platform/vector/ZVectorComplex.h"

#include <emmintrin.h>

#include <cmath>

#include "platform/vector/ZVectorLoops.h"

namespace zvec {
namespace {

using loops::kBlock;

// Runs body(k) for k = 0 .. n-1: whole blocks through a fixed-length inner
// loop (see ZVectorLoops.h), then the rest.
template <class Body>
inline void ForEach(int32_t n, Body body) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) body(i + j);
  }
  for (; i < n; ++i) body(i);
}

// out = (ar + i ai)(br + i bi); all four inputs are read before out is written.
template <class T>
inline void ProductInto(T ar, T ai, T br, T bi, T* out) {
  out[0] = ar * br - ai * bi;
  out[1] = ar * bi + ai * br;
}

template <class T>
void MultiplyPairs(const T* __restrict a, const T* __restrict b, T* __restrict dst, int32_t n) {
  ForEach(n, [&](int32_t k) {
    ProductInto(a[2 * k], a[2 * k + 1], b[2 * k], b[2 * k + 1], dst + 2 * k);
  });
}

template <class T>
void MultiplyPairsInPlace(T* __restrict p, const T* __restrict b, int32_t n) {
  ForEach(n, [&](int32_t k) {
    ProductInto(p[2 * k], p[2 * k + 1], b[2 * k], b[2 * k + 1], p + 2 * k);
  });
}

template <class T>
void SquarePairs(const T* __restrict a, T* __restrict dst, int32_t n) {
  ForEach(n, [&](int32_t k) {
    ProductInto(a[2 * k], a[2 * k + 1], a[2 * k], a[2 * k + 1], dst + 2 * k);
  });
}

template <class T>
void SquarePairsInPlace(T* p, int32_t n) {
  ForEach(n, [&](int32_t k) {
    ProductInto(p[2 * k], p[2 * k + 1], p[2 * k], p[2 * k + 1], p + 2 * k);
  });
}

// Two float products at once, each lane the scalar formula's operations
// in its order, so the values are ProductInto's bit for bit: the real part
// as ar*br + -(ai*bi) (a subtraction is the sum with the negated operand),
// the imaginary part as ar*bi + ai*br. The compiler leaves the scalar form
// of interleaved pairs unvectorised (about 5 cycles a product); this is
// about 1.5.
inline __m128 ProductOfPairs(__m128 a, __m128 b) {
  const __m128 ar = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0));
  const __m128 ai = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 swapped = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1));
  const __m128 direct = _mm_mul_ps(ar, b);       // ar*br, ar*bi
  const __m128 crossed = _mm_mul_ps(ai, swapped);  // ai*bi, ai*br
  return _mm_add_ps(direct, _mm_xor_ps(crossed, _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f)));
}

// a and b may each be dst (every input of a step is loaded before its
// store); no partial overlap.
void MultiplyFloatPairs(const float* a, const float* b, float* dst, int32_t n) {
  int32_t k = 0;
  for (; k + 2 <= n; k += 2)
    _mm_storeu_ps(dst + 2 * k, ProductOfPairs(_mm_loadu_ps(a + 2 * k), _mm_loadu_ps(b + 2 * k)));
  for (; k < n; ++k) ProductInto(a[2 * k], a[2 * k + 1], b[2 * k], b[2 * k + 1], dst + 2 * k);
}

void MultiplyPairs(const float* a, const float* b, float* dst, int32_t n) { MultiplyFloatPairs(a, b, dst, n); }
void MultiplyPairsInPlace(float* p, const float* b, int32_t n) { MultiplyFloatPairs(p, b, p, n); }

// Picks the loop whose arrays are distinct; the product commutes, so a
// destination equal to b is the in-place product with a.
template <class T>
void MultiplyComplexArrays(const T* a, const T* b, T* dst, int32_t n) {
  if (n <= 0) return;
  if (a == b) {
    if (dst == a) {
      SquarePairsInPlace(dst, n);
    } else {
      SquarePairs(a, dst, n);
    }
  } else if (dst == a) {
    MultiplyPairsInPlace(dst, b, n);
  } else if (dst == b) {
    MultiplyPairsInPlace(dst, a, n);
  } else {
    MultiplyPairs(a, b, dst, n);
  }
}

// std::sqrt keeps an errno call path that stops the vectoriser; the SSE2
// square root gives the same correctly rounded value.
inline void SqrtBlock(double (&v)[kBlock]) {
  for (int32_t j = 0; j < kBlock; j += 2) _mm_storeu_pd(v + j, _mm_sqrt_pd(_mm_loadu_pd(v + j)));
}

inline double SqrtOne(double x) {
  const __m128d v = _mm_set_sd(x);
  return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
}

inline double SquaredMagnitude(double re, double im) { return re * re + im * im; }

// dst[k] = sqrt(squared(k)) rounded to T, squared(k) being the squared
// magnitude of value k in double.
template <class T, class Squared>
void MagnitudeLoop(T* __restrict dst, int32_t n, Squared squared) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    double sq[kBlock];
    for (int32_t j = 0; j < kBlock; ++j) sq[j] = squared(i + j);
    SqrtBlock(sq);
    for (int32_t j = 0; j < kBlock; ++j) dst[i + j] = static_cast<T>(sq[j]);
  }
  for (; i < n; ++i) dst[i] = static_cast<T>(SqrtOne(squared(i)));
}

template <class T>
void MagnitudeInterleaved(const T* __restrict z, T* __restrict dst, int32_t n) {
  if (n <= 0) return;
  MagnitudeLoop(dst, n, [z](int32_t k) { return SquaredMagnitude(z[2 * k], z[2 * k + 1]); });
}

template <class T>
void MagnitudeSplit(const T* __restrict re, const T* __restrict im, T* __restrict dst, int32_t n) {
  if (n <= 0) return;
  MagnitudeLoop(dst, n, [re, im](int32_t k) { return SquaredMagnitude(re[k], im[k]); });
}

// atan2 gives +-0 or +-pi for zero parts; (0, 0) is the one case that has
// no angle and is pinned to 0 whatever the signs of its zeros.
template <class T>
inline T Angle(T re, T im) {
  if (re == T(0) && im == T(0)) return T(0);
  return std::atan2(im, re);
}

template <class T>
void PhaseInterleaved(const T* z, T* dst, int32_t n) {
  for (int32_t k = 0; k < n; ++k) dst[k] = Angle(z[2 * k], z[2 * k + 1]);
}

template <class T>
void PhaseSplit(const T* re, const T* im, T* dst, int32_t n) {
  for (int32_t k = 0; k < n; ++k) dst[k] = Angle(re[k], im[k]);
}

template <class T>
void ToPolarInterleaved(const T* z, T* magnitude, T* phase, int32_t n) {
  MagnitudeInterleaved(z, magnitude, n);
  PhaseInterleaved(z, phase, n);
}

template <class T>
void ToPolarSplit(const T* re, const T* im, T* magnitude, T* phase, int32_t n) {
  MagnitudeSplit(re, im, magnitude, n);
  PhaseSplit(re, im, phase, n);
}

template <class T>
void ToCartesianInterleaved(const T* magnitude, const T* phase, T* z, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    z[2 * k] = magnitude[k] * std::cos(phase[k]);
    z[2 * k + 1] = magnitude[k] * std::sin(phase[k]);
  }
}

template <class T>
void ToCartesianSplit(const T* magnitude, const T* phase, T* re, T* im, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    re[k] = magnitude[k] * std::cos(phase[k]);
    im[k] = magnitude[k] * std::sin(phase[k]);
  }
}

}  // namespace

void MultiplyComplex(const float* a, const float* b, float* dst, int32_t n) {
  MultiplyComplexArrays(a, b, dst, n);
}
void MultiplyComplex(const double* a, const double* b, double* dst, int32_t n) {
  MultiplyComplexArrays(a, b, dst, n);
}
void MultiplyComplex(const float* src, float* srcDst, int32_t n) {
  MultiplyComplexArrays(srcDst, src, srcDst, n);
}
void MultiplyComplex(const double* src, double* srcDst, int32_t n) {
  MultiplyComplexArrays(srcDst, src, srcDst, n);
}

void Magnitude(const float* complex, float* dst, int32_t n) {
  MagnitudeInterleaved(complex, dst, n);
}
void Magnitude(const double* complex, double* dst, int32_t n) {
  MagnitudeInterleaved(complex, dst, n);
}
void Magnitude(const float* re, const float* im, float* dst, int32_t n) {
  MagnitudeSplit(re, im, dst, n);
}
void Magnitude(const double* re, const double* im, double* dst, int32_t n) {
  MagnitudeSplit(re, im, dst, n);
}

void Phase(const float* complex, float* dst, int32_t n) { PhaseInterleaved(complex, dst, n); }
void Phase(const double* complex, double* dst, int32_t n) { PhaseInterleaved(complex, dst, n); }
void Phase(const float* re, const float* im, float* dst, int32_t n) { PhaseSplit(re, im, dst, n); }
void Phase(const double* re, const double* im, double* dst, int32_t n) {
  PhaseSplit(re, im, dst, n);
}

void CartesianToPolar(const float* complex, float* magnitude, float* phase, int32_t n) {
  ToPolarInterleaved(complex, magnitude, phase, n);
}
void CartesianToPolar(const double* complex, double* magnitude, double* phase, int32_t n) {
  ToPolarInterleaved(complex, magnitude, phase, n);
}
void CartesianToPolar(const float* re, const float* im, float* magnitude, float* phase, int32_t n) {
  ToPolarSplit(re, im, magnitude, phase, n);
}
void CartesianToPolar(const double* re, const double* im, double* magnitude, double* phase,
                      int32_t n) {
  ToPolarSplit(re, im, magnitude, phase, n);
}

void PolarToCartesian(const float* magnitude, const float* phase, float* complex, int32_t n) {
  ToCartesianInterleaved(magnitude, phase, complex, n);
}
void PolarToCartesian(const double* magnitude, const double* phase, double* complex, int32_t n) {
  ToCartesianInterleaved(magnitude, phase, complex, n);
}
void PolarToCartesian(const float* magnitude, const float* phase, float* re, float* im, int32_t n) {
  ToCartesianSplit(magnitude, phase, re, im, n);
}
void PolarToCartesian(const double* magnitude, const double* phase, double* re, double* im,
                      int32_t n) {
  ToCartesianSplit(magnitude, phase, re, im, n);
}

}  // namespace zvec
