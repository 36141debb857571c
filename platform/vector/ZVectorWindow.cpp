/*
 * Multiplies arrays by a window that is evaluated afresh for every element. Each public overload
 * ends in ApplyWindow, which deals with short arrays and does the arithmetic in double. Hann and
 * Bartlett go there as plain functions, while Blackman goes through BlackmanArray, which first
 * turns alpha into two coefficients. The in-place forms pass one pointer as both source and
 * destination.
 */
#include "platform/vector/ZVectorWindow.h"

#include <cmath>
#include <cstring>

namespace zvec {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr int32_t kShortestWindow = 3;

// dst[i] = src[i] * w(i) in double, rounded once. Reads come before writes,
// so src may equal dst. Shorter arrays are passed through.
template <class T, class Window>
void ApplyWindow(const T* src, T* dst, int32_t n, Window w) {
  if (n <= 0) return;
  // With n = 1, m would be 0 and the windows would divide by it; with n = 2, Hann and Bartlett
  // would zero both values. Equal pointers skip the memcpy, which must not be given overlapping
  // ranges.
  if (n < kShortestWindow) {
    if (src != dst) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(T));
    return;
  }
  const double m = static_cast<double>(n - 1);
  for (int32_t i = 0; i < n; ++i) {
    dst[i] = static_cast<T>(static_cast<double>(src[i]) * w(static_cast<double>(i), m));
  }
}

double Hann(double i, double m) { return 0.5 - 0.5 * std::cos(kTwoPi * i / m); }

// For n = 5, m is 4 and the weights are 0, 0.5, 1, 0.5, 0.
double Bartlett(double i, double m) { return 2.0 * i <= m ? 2.0 * i / m : 2.0 - 2.0 * i / m; }

template <class T>
void BlackmanArray(const T* src, double alpha, T* dst, int32_t n) {
  // Alpha = -0.16 gives a0 = 0.42 and a2 = -0.08, so the ends come to 0.42 - 0.5 + 0.08 = 0 and
  // the middle to 1.
  const double a0 = (alpha + 1.0) / 2.0;
  const double a2 = alpha / 2.0;
  ApplyWindow(src, dst, n, [a0, a2](double i, double m) {
    return a0 - 0.5 * std::cos(kTwoPi * i / m) - a2 * std::cos(2.0 * kTwoPi * i / m);
  });
}

}  // namespace

void ApplyHannWindow(const float* src, float* dst, int32_t n) { ApplyWindow(src, dst, n, Hann); }
void ApplyHannWindow(const double* src, double* dst, int32_t n) { ApplyWindow(src, dst, n, Hann); }
void ApplyHannWindow(float* srcDst, int32_t n) { ApplyWindow(srcDst, srcDst, n, Hann); }
void ApplyHannWindow(double* srcDst, int32_t n) { ApplyWindow(srcDst, srcDst, n, Hann); }

void ApplyBlackmanWindow(const float* src, double alpha, float* dst, int32_t n) {
  BlackmanArray(src, alpha, dst, n);
}
void ApplyBlackmanWindow(const double* src, double alpha, double* dst, int32_t n) {
  BlackmanArray(src, alpha, dst, n);
}
void ApplyBlackmanWindow(double alpha, float* srcDst, int32_t n) {
  BlackmanArray(srcDst, alpha, srcDst, n);
}
void ApplyBlackmanWindow(double alpha, double* srcDst, int32_t n) {
  BlackmanArray(srcDst, alpha, srcDst, n);
}

void ApplyBartlettWindow(const float* src, float* dst, int32_t n) {
  ApplyWindow(src, dst, n, Bartlett);
}
void ApplyBartlettWindow(const double* src, double* dst, int32_t n) {
  ApplyWindow(src, dst, n, Bartlett);
}
void ApplyBartlettWindow(float* srcDst, int32_t n) { ApplyWindow(srcDst, srcDst, n, Bartlett); }
void ApplyBartlettWindow(double* srcDst, int32_t n) { ApplyWindow(srcDst, srcDst, n, Bartlett); }

}  // namespace zvec
