/*
 * Tabulates one half of a symmetric Kaiser-windowed sinc on first use, then answers distances by
 * interpolating between neighbouring entries.
 */
#include "audiofile/ZResampleKernel.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kKernelPeak = 0.8314723729548406;
constexpr double kKernelCutoff = 0.8314705588877296;
constexpr double kKernelHalfWidth = 19.25;
constexpr double kKernelBeta = 10.096065113663284;

// Modified Bessel function of the first kind, order 0, by its power series
// (converges fast for the window's arguments, at most β ≈ 10).
double BesselI0(double x) {
  const double q = 0.25 * x * x;
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < 64 && term > 1e-18 * sum; ++k) {
    // Each term follows from the one before by q / k², which avoids computing factorials.
    term *= q / (double(k) * double(k));
    sum += term;
  }
  return sum;
}

std::array<double, zresample::kKernelTableSize> BuildKernelTable() {
  std::array<double, zresample::kKernelTableSize> table{};
  const double windowNorm = 1.0 / BesselI0(kKernelBeta);
  for (int32_t j = 0; j < zresample::kKernelTableSize; ++j) {
    const double d = double(j) / zresample::kKernelStepsPerSample;
    const double x = std::numbers::pi * kKernelCutoff * d;
    // At j = 0 the quotient would be 0 / 0, so its limit 1 is used.
    const double sinc = j == 0 ? 1.0 : std::sin(x) / x;
    const double ratio = d / kKernelHalfWidth;
    // The half-width falls on j = 19.25 × 128 = 2464, one past the last entry, so the stored
    // window stops just short of its edge.
    const double window = ratio < 1.0 ? BesselI0(kKernelBeta * std::sqrt(1.0 - ratio * ratio)) * windowNorm : 0.0;
    table[size_t(j)] = kKernelPeak * sinc * window;
  }
  return table;
}

}  // namespace

namespace zresample {

const double* KernelTable() {
  static const std::array<double, kKernelTableSize> table = BuildKernelTable();
  return table.data();
}

double Kernel(double d) {
  const double x = std::abs(d) * kKernelStepsPerSample;
  // Written negated so that NaN also returns 0 before the integer conversion; x below 2463 keeps j
  // + 1 inside the table. For d = -0.01, x = 1.28 reads entries 1 and 2 with weight 0.28.
  if (!(x < double(kKernelTableSize - 1))) return 0.0;
  const auto j = int32_t(x);
  const double* table = KernelTable();
  return table[j] + (table[j + 1] - table[j]) * (x - double(j));
}

}  // namespace zresample
