/*
 * Shapes a block in place with weighted Chebyshev terms. Process first finds the highest order in
 * use, so silence and plain gain skip the polynomial loop.
 */
#include "dsp/ZHarmonicShaper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kSilentWeight = 1e-8;

// A NaN weight fails this comparison and counts as silent when the order is chosen.
bool Counts(double weight) { return std::fabs(weight) > kSilentWeight; }

// The highest Chebyshev order with a weight: 0 .. 5.
int32_t OrderOf(const ZHarmonicShaper& s) {
  if (Counts(s.weight5)) return 5;
  if (Counts(s.weight4)) return 4;
  if (Counts(s.weight3)) return 3;
  if (Counts(s.weight2)) return 2;
  return Counts(s.weight1) ? 1 : 0;
}

// T(k+1) = 2c T(k) - T(k-1), the weights above the order zero.
void Shape(float* samples, int32_t count, float drive, const float (&w)[6]) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = samples[i] * drive;
    const float c = std::max(std::min(x, 1.0f), -1.0f);
    const float u = 2.0f * c;
    const float t2 = u * c - 1.0f;
    const float t3 = u * t2 - c;
    const float t4 = u * t3 - t2;
    const float t5 = u * t4 - t3;
    // For c = 0.5 the recurrence gives t2 = -0.5, t3 = -1, t4 = -0.5 and t5 = 0.5.
    samples[i] = x * w[1] + w[2] * (t2 + 1.0f) + w[3] * t3 + w[4] * (t4 - 1.0f) + w[5] * t5;
  }
}

}  // namespace

void ZHarmonicShaper::Process(float* samples, int32_t count) const {
  if (count <= 0) return;
  const int32_t order = OrderOf(*this);
  if (order == 0) {
    std::memset(samples, 0, static_cast<size_t>(count) * sizeof(float));
    return;
  }
  if (order == 1) {
    // With only the fundamental left the clamp has no effect, so one gain replaces the loop in
    // Shape.
    const float g = static_cast<float>(drive * weight1);
    for (int32_t i = 0; i < count; ++i) samples[i] *= g;
    return;
  }
  const double all[6] = {0.0, weight1, weight2, weight3, weight4, weight5};
  float w[6] = {};
  for (int32_t k = 1; k <= order; ++k) w[k] = static_cast<float>(all[k]);
  Shape(samples, count, static_cast<float>(drive), w);
}
