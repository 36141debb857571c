// Tapering windows applied to an array: Hann, Blackman, Bartlett.
//
// Each multiplies element i of an array of n values by the window w(i),
// i = 0 .. n-1, with M = n - 1 (the symmetric form, both ends included):
//   Hann:      w(i) = 0.5 - 0.5 cos(2 pi i / M)
//   Blackman:  w(i) = (alpha + 1)/2 - 0.5 cos(2 pi i / M) - (alpha/2) cos(4 pi i / M)
//              (alpha = -0.16 gives the classic 0.42 / 0.5 / 0.08 window)
//   Bartlett:  w(i) = 2i / M for 2i <= M, else 2 - 2i / M
// The window and the product are computed in double and rounded once to
// the array's precision; applied to an array of ones, the result is the
// window itself. Arrays of fewer than 3 values are left as they are (the
// out-of-place forms copy them), so a window of 1 or 2 values is all ones.
//
// Conventions (counts, aliasing) as in ZVectorCopy.h.
//
// Cost: one cosine (two for Blackman) per element, computed on the call;
// no allocation, no locks, no throw. Callers that apply the same window
// repeatedly keep it in an array and use Multiply.
#pragma once

#include <cstdint>

namespace zvec {

// The alpha that gives the classic Blackman window.
constexpr double kBlackmanClassicAlpha = -0.16;

void ApplyHannWindow(const float* src, float* dst, int32_t n);
void ApplyHannWindow(const double* src, double* dst, int32_t n);
void ApplyHannWindow(float* srcDst, int32_t n);
void ApplyHannWindow(double* srcDst, int32_t n);

void ApplyBlackmanWindow(const float* src, double alpha, float* dst, int32_t n);
void ApplyBlackmanWindow(const double* src, double alpha, double* dst, int32_t n);
void ApplyBlackmanWindow(double alpha, float* srcDst, int32_t n);
void ApplyBlackmanWindow(double alpha, double* srcDst, int32_t n);

void ApplyBartlettWindow(const float* src, float* dst, int32_t n);
void ApplyBartlettWindow(const double* src, double* dst, int32_t n);
void ApplyBartlettWindow(float* srcDst, int32_t n);
void ApplyBartlettWindow(double* srcDst, int32_t n);

}  // namespace zvec
