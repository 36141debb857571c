#include "modulation/generator/ZPeriodResampling.h"

#include <cmath>

namespace {

constexpr int32_t kPeriodPoints = 8192;

float StretchedEntry(const float* buffer, int32_t i, double a) {
  const double x = i * a;
  const auto x0 = int32_t(x);
  return float(double(buffer[x0]) + (double(buffer[x0 + 1]) - double(buffer[x0])) * (x - x0));
}

}  // namespace

void StretchPeriodLinear(float* buffer, int32_t n) {
  if (n == kPeriodPoints || n < 1) return;
  if (n == 1) {
    const float v = buffer[0];
    for (int32_t i = 1; i < kPeriodPoints; ++i) buffer[i] = v;
    return;
  }
  const double a = (n - 1) * (1.0 / 8191.0);
  if (n > kPeriodPoints) {
    // Shrinking: entry i reads at or after i, so ascending order reads only
    // entries not yet overwritten.
    for (int32_t i = 1; i < kPeriodPoints - 1; ++i) buffer[i] = StretchedEntry(buffer, i, a);
    buffer[kPeriodPoints - 1] = buffer[n - 1];
  } else {
    // Stretching: entry i reads at or before i, so descending order does.
    buffer[kPeriodPoints - 1] = buffer[n - 1];
    for (int32_t i = kPeriodPoints - 2; i >= 1; --i) buffer[i] = StretchedEntry(buffer, i, a);
  }
}

void ResamplePeriodCubic(const float* period, int32_t n, float* out, double step) {
  for (int32_t i = 0; i < kPeriodPoints; ++i) {
    // The position reduced into the period first (fmod is exact, so the
    // fraction is the same): a huge, negative or non-finite step then reads
    // inside the period rather than past it.
    double x = std::fmod(i * step, double(n));
    if (x < 0.0) x += n;
    if (!(x >= 0.0 && x < n)) x = 0.0;
    const auto j = int64_t(x);
    const double t = x - double(j);
    const double p0 = period[j % n];
    const double p1 = period[(j + 1) % n];
    const double p2 = period[(j + 2) % n];
    const double q = period[(j + n - 1) % n];
    out[i] = float(((2.0 * p1 + q + 0.5 * (-5.0 * p0 - p2 + (p2 - q + 3.0 * (p0 - p1)) * t)) * t + 0.5 * (p1 - q)) * t + p0);
  }
}
