/*
 * Returns the limiter to its starting state for a given rate and channel count.
 */
#include "plugin/ZLimiterState.h"

#include <cmath>

void ZLimiterState::Setup(double hostRate, int32_t count) {
  gain = 1.0;
  history[0] = history[1] = 0.0;
  powerWeight = 1.0;
  previousPowerWeight = 0.0;
  peakDecay = 0.0;
  attack = 0.0;
  // 48000 gives about 0.9979; a rate of 0 skips the division.
  release = std::fabs(0.01 * hostRate) >= 1e-10 ? std::exp(-100.0 / hostRate) : 0.0;
  channels.SetCount(count > 0 ? count : 0);
  for (int32_t i = 0; i < channels.Count(); ++i) channels[i] = ZLimiterChannel{};
}
