/*
 * Turns a stream of power values into a 0..1 measure of how fast their RMS moves. Setup must run
 * before Process, since it sizes the two windows; their contents and the last RMS then carry over
 * from block to block, so a signal may be cut into blocks anywhere.
 */
#include "analysis/ZTransientDetector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Even and odd powers of r are summed separately in r squared; r = 0.05 gives about 0.0039.
double ZTransientDetector::LimitFor(double r) {
  const double r2 = r * r;
  return ((-4340.17949486 * r2 - 139.423931897) * r2 - 0.354776623542) * r +
         ((6571.60321045 * r2 + 1110.73858786) * r2 + 9.19609538838) * r2 + 0.010402976880000026;
}

void ZTransientDetector::Setup(double rate) {
  sampleRate_ = rate;
  rateFactor_ = rate * 2.2675736961451248e-05;
  limit_ = LimitFor(kWindowRatio);
  lastRms_ = 0.0;
  const double r = rate >= 1.0 ? rate : 0.0;
  // SetLength keeps a window of the same length; Reset empties it anyway.
  level_.SetLength(std::max(1.0, std::nearbyint(std::max(kWindowRatio, 0.01) * r)));
  rms_.SetLength(std::max(1.0, std::nearbyint(kWindowRatio * r)));
  level_.Reset();
  rms_.Reset();
}

void ZTransientDetector::Process(const float* in, float* out, int32_t count, int32_t mode) {
  const bool attackOnly = mode == kEnhancedAttackOnly || mode == kBasicAttackOnly;
  const bool multiply = !(mode == kBasic || mode == kBasicAttackOnly);
  const double u = rateFactor_;
  const double l = limit_;
  double rms = lastRms_;
  for (int32_t i = 0; i < count; ++i) {
    const float raw = in[i];
    // NaN fails the comparison as well as the infinities.
    const float a = std::fabs(raw) <= FLT_MAX ? raw : 0.0f;
    level_.Push(&a, 1);
    rms = std::sqrt(std::max(0.0, level_.Mean()));
    // The mean must be read before and after the push, as g is their ratio.
    const double p = rms_.Mean();
    const auto r = static_cast<float>(rms);
    rms_.Push(&r, 1);
    const double q = rms_.Mean();
    // The floors make silence a ratio of 1, hence 0 out, instead of 0 / 0.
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
  lastRms_ = rms;
}
