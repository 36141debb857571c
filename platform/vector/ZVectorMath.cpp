/*
 * Applies one mathematical function to each element of an array. Except for the square root and
 * the combined sine and cosine, the overloads pass a function object or lambda to loops::Unary,
 * which handles n <= 0 and selects a separate loop when source and destination are the same
 * pointer. SqrtArray and SinCosArray run their own loops and rely on reading each input before
 * storing over it.
 */
#include "platform/vector/ZVectorMath.h"

#include <emmintrin.h>

#include <cmath>

#include "platform/vector/ZVectorFunctors.h"
#include "platform/vector/ZVectorLoops.h"

namespace zvec {
namespace {

// std::sqrt keeps a call path for errno on negative input, which stops the
// vectoriser; the processor's square root (SSE2, on every x86-64) is the
// same correctly rounded result without it. Reads come before writes, so
// src may equal dst.
void SqrtArray(const float* src, float* dst, int32_t n) {
  int32_t i = 0;
  // With n = 7 this takes elements 0 to 3 and the next loop takes 4 to 6 singly. For n <= 0
  // neither loop runs, so no separate test is needed.
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_loadu_ps(src + i)));
  for (; i < n; ++i) dst[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(src[i])));
}

void SqrtArray(const double* src, double* dst, int32_t n) {
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(dst + i, _mm_sqrt_pd(_mm_loadu_pd(src + i)));
  for (; i < n; ++i) {
    const __m128d x = _mm_set_sd(src[i]);
    // _mm_sqrt_sd takes the root of its second operand's low half and copies the upper half from
    // the first. Only the low half is read back.
    dst[i] = _mm_cvtsd_f64(_mm_sqrt_sd(x, x));
  }
}

template <class T>
void SinCosArray(const T* src, T* sinDst, T* cosDst, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // Both results are computed from this local before either store. If src is sinDst, storing the
    // sine and then reading src[i] again would give the cosine of the sine.
    const T x = src[i];
    const T s = std::sin(x);
    const T c = std::cos(x);
    sinDst[i] = s;
    cosDst[i] = c;
  }
}

using ops::AbsOf;
// The templated call operator lets std::log resolve to the overload for the array's type, so float
// arrays are computed in float. The next three objects work the same way.
struct LogOf {
  template <class T>
  T operator()(T x) const {
    return std::log(x);
  }
};
struct ExpOf {
  template <class T>
  T operator()(T x) const {
    return std::exp(x);
  }
};
struct SinOf {
  template <class T>
  T operator()(T x) const {
    return std::sin(x);
  }
};
struct CosOf {
  template <class T>
  T operator()(T x) const {
    return std::cos(x);
  }
};

template <class T>
void PowerArray(const T* src, T exponent, T* dst, int32_t n) {
  // The exponent has type T, so std::pow stays in the array's precision. An exponent of 0 gives 1
  // for every element, NaN included.
  loops::Unary(src, dst, n, [exponent](T x) { return std::pow(x, exponent); });
}

}  // namespace

void Abs(const float* src, float* dst, int32_t n) { loops::Unary(src, dst, n, AbsOf{}); }
void Abs(const double* src, double* dst, int32_t n) { loops::Unary(src, dst, n, AbsOf{}); }
// Equal pointers send Unary to MapInPlace, avoiding Map, whose __restrict parameters rule out a
// shared array.
void Abs(float* srcDst, int32_t n) { Abs(srcDst, srcDst, n); }
void Abs(double* srcDst, int32_t n) { Abs(srcDst, srcDst, n); }

void Sqrt(const float* src, float* dst, int32_t n) { SqrtArray(src, dst, n); }
void Sqrt(const double* src, double* dst, int32_t n) { SqrtArray(src, dst, n); }
void Sqrt(float* srcDst, int32_t n) { SqrtArray(srcDst, srcDst, n); }
void Sqrt(double* srcDst, int32_t n) { SqrtArray(srcDst, srcDst, n); }

void Log(const float* src, float* dst, int32_t n) { loops::Unary(src, dst, n, LogOf{}); }
void Log(const double* src, double* dst, int32_t n) { loops::Unary(src, dst, n, LogOf{}); }
void Log(float* srcDst, int32_t n) { Log(srcDst, srcDst, n); }
void Log(double* srcDst, int32_t n) { Log(srcDst, srcDst, n); }

void Exp(const float* src, float* dst, int32_t n) { loops::Unary(src, dst, n, ExpOf{}); }
void Exp(const double* src, double* dst, int32_t n) { loops::Unary(src, dst, n, ExpOf{}); }
void Exp(float* srcDst, int32_t n) { Exp(srcDst, srcDst, n); }
void Exp(double* srcDst, int32_t n) { Exp(srcDst, srcDst, n); }

void Power(const float* src, float exponent, float* dst, int32_t n) {
  PowerArray(src, exponent, dst, n);
}
void Power(const double* src, double exponent, double* dst, int32_t n) {
  PowerArray(src, exponent, dst, n);
}
// The exponent comes first here and second in the out-of-place form; argument count and types
// select the overload.
void Power(float exponent, float* srcDst, int32_t n) { PowerArray(srcDst, exponent, srcDst, n); }
void Power(double exponent, double* srcDst, int32_t n) { PowerArray(srcDst, exponent, srcDst, n); }

void Sin(const float* src, float* dst, int32_t n) { loops::Unary(src, dst, n, SinOf{}); }
void Sin(const double* src, double* dst, int32_t n) { loops::Unary(src, dst, n, SinOf{}); }
void Sin(float* srcDst, int32_t n) { Sin(srcDst, srcDst, n); }
void Sin(double* srcDst, int32_t n) { Sin(srcDst, srcDst, n); }

void Cos(const float* src, float* dst, int32_t n) { loops::Unary(src, dst, n, CosOf{}); }
void Cos(const double* src, double* dst, int32_t n) { loops::Unary(src, dst, n, CosOf{}); }
void Cos(float* srcDst, int32_t n) { Cos(srcDst, srcDst, n); }
void Cos(double* srcDst, int32_t n) { Cos(srcDst, srcDst, n); }

// Unary writes a single destination, so this pair has its own loop.
void SinCos(const float* src, float* sinDst, float* cosDst, int32_t n) {
  SinCosArray(src, sinDst, cosDst, n);
}
void SinCos(const double* src, double* sinDst, double* cosDst, int32_t n) {
  SinCosArray(src, sinDst, cosDst, n);
}

}  // namespace zvec
