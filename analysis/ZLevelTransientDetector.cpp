/*
 * Turns an audio block into a control signal that follows how fast the level moves. Each sample
 * enters the first running average, the root of that mean enters the second, and the second mean
 * just before the push is compared with the one just after. Setup must run before Process, because
 * limit starts at 0 and Process divides by it.
 */
#include "analysis/ZLevelTransientDetector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kInverseReferenceRate = 2.2675736961451248e-05;  // 1 / 44100

}  // namespace

double ZLevelTransientDetector::Correction(double x) {
  const double x2 = x * x;
  return ((-4340.17949486 * x2 - 139.423931897) * x2 - 0.354776623542) * x +
         ((6571.60321045 * x2 + 1110.73858786) * x2 + 9.19609538838) * x2 + 0.010402976880000026;
}

double ZLevelTransientDetector::WindowLength() const { return std::max(std::nearbyint(windowRatio * rate), 1.0); }

void ZLevelTransientDetector::Setup(double newRate) {
  if (windowRatio != kWindowRatio) {
    // A detector from before: its windows follow the ratio at the rate it had.
    windowRatio = kWindowRatio;
    rateFactor = rate * kInverseReferenceRate;
    for (ZRunningAverage& w : windows) w.SetLength(WindowLength());
    limit = Correction(windowRatio);
  }
  // A rate that is NaN, infinite or not above 0 leaves the earlier one in force. At 48000 both
  // windows become 2400 samples long.
  rate = std::isfinite(newRate) && newRate > 0.0 ? newRate : rate;
  rateFactor = rate * kInverseReferenceRate;
  for (ZRunningAverage& w : windows) {
    w.SetLength(WindowLength());
    w.Reset();
  }
  limit = Correction(windowRatio);
  lastRms = 0.0;
}

void ZLevelTransientDetector::Process(const float* in, float* out, int32_t count, int32_t mode) {
  const bool attackOnly = mode == kEnhancedAttackOnly || mode == kBasicAttackOnly;
  const bool multiply = !(mode == kBasic || mode == kBasicAttackOnly);
  const double u = rateFactor;
  const double l = limit;
  ZRunningAverage& level = windows[0];
  ZRunningAverage& smoothed = windows[1];
  double rms = lastRms;
  for (int32_t i = 0; i < count; ++i) {
    const float raw = in[i];
    // NaN fails the comparison as well as the infinities.
    const float a = std::fabs(raw) <= FLT_MAX ? raw : 0.0f;
    level.Push(&a, 1);
    rms = std::sqrt(std::max(0.0, level.Mean()));
    const double p = smoothed.Mean();
    const auto r = static_cast<float>(rms);
    smoothed.Push(&r, 1);
    const double q = smoothed.Mean();
    // The floors keep silence from dividing by 0: both sides become 1e-8, g is 1 and y is 0. At
    // 44.1 kHz, p = 0.1 and q = 0.1002 give g = 1.002 and y = 0.002 / 0.0039149, about 0.51.
    double g = std::max(q, 1e-8) / std::max(p, 1e-8);
    double y;
    if (g <= 1.0) {
      g = 1.0 / g;
      y = attackOnly ? 0.0 : std::min(u * (g - 1.0), l) / l;
    } else {
      y = std::min(u * (g - 1.0), l) / l;
    }
    out[i] = multiply ? static_cast<float>(y) * a : static_cast<float>(y);
  }
  lastRms = rms;
}
