/*
 * Tracks the level of one channel and scales its samples in place, keeping the follower in local
 * variables that are written back once after the loop.
 */
#include "plugin/ZSafetyLimiter.h"

#include <cmath>

void ProcessSafetyLimiter(float* samples, int32_t count, const ZLimiterState& c, ZLimiterChannel& channel) {
  constexpr double ceiling = ZLimiterState::kCeiling;
  double power = channel.power;
  double level = channel.level;
  for (int32_t i = 0; i < count; ++i) {
    const double x = samples[i];
    const double seen = std::fabs(x) < 3.0e38 ? x : 0.0;
    const double decayed = power * c.peakDecay;
    const double fed = seen * seen * c.powerWeight + c.previousPowerWeight * power;
    power = decayed > fed ? decayed : fed;
    const double r = std::sqrt(power);
    // A weight of 0 jumps straight to r, one near 1 holds the old level: from 2 towards r = 1, a
    // release of 0.99 gives 1.99.
    level = r + (level - r) * (r > level ? c.attack : c.release);
    // The ceiling is a float value, so the limited product rounds to at
    // most it.
    const double gain = level >= ceiling ? ceiling / level : 1.0;
    samples[i] = static_cast<float>(x * gain);
  }
  channel.power = power;
  channel.level = level;
}
