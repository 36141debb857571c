#include "analysis/ZSpectrumLinks.h"

#include <algorithm>
#include <cmath>

#include "dsp/ZSmoother.h"

namespace {

// ln(10) / 20 x 9.9658 / 1024: the slope's natural-log step per display
// point, the display spanning 9.9658 octaves.
constexpr double kSlopePerPoint = 0.0011204639902226592;
constexpr double kNepersPerDecibel = 0.11512925464970228;

int32_t BarCount(int32_t viewType) {
  if (viewType == 1) return 30;
  if (viewType == 2) return 10;
  return 0;
}

}  // namespace

void ZSpectrumLinks::Apply(float* v) const {
  if (slope != nullptr) {
    const double s = *slope;
    const double d = std::fabs(s) >= 0.0001 ? std::exp(s * kSlopePerPoint) : 1.0;
    if (std::fabs(d - 1.0) >= 1e-10) {
      double factor = 1.0;
      for (int32_t k = 0; k < kPoints; ++k) {
        v[k] = static_cast<float>(v[k] * factor);
        factor *= d;
      }
    }
  }
  // A stored gain that is not a number (kept as loaded) shapes nothing,
  // as the default 0 dB does, rather than painting NaN levels.
  if (gain != nullptr && std::isfinite(*gain)) {
    const auto g = static_cast<float>(std::exp(*gain * kNepersPerDecibel));
    for (int32_t k = 0; k < kPoints; ++k) v[k] *= g;
  }
  if (smoother != nullptr && smoother->Width() > 1.0) {
    if (maximizedSmoothing != nullptr && *maximizedSmoothing) {
      smoother->SmoothMaximum(v, v, kPoints);
    } else {
      smoother->Smooth(v, v, kPoints, true);
    }
  }
  const int32_t bars = viewType != nullptr ? BarCount(*viewType) : 0;
  for (int32_t b = 0; b < bars; ++b) {
    const int32_t first = kPoints * b / bars;
    const int32_t end = kPoints * (b + 1) / bars;
    const float top = *std::max_element(v + first, v + end);
    std::fill(v + first, v + end, top);
  }
}
