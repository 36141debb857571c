// The output safety limiter of the plug-in object: a peak follower per
// channel whose level drives a gain that keeps every sample at or below the
// ceiling of -0.05 dB (ZLimiterState::kCeiling).
//
// Per sample x of a channel, in double, with the channel's {power, level}
// carried from block to block and the weights of the set-up's state:
//   power = max(power * peakDecay, x * x * powerWeight + previousPowerWeight * power)
//   r     = sqrt(power)
//   level = r + (level - r) * (r > level ? attack : release)
//   x     = x * (level >= ceiling ? ceiling / level : 1)
// With the set-up's weights (power weight 1, the others 0, release
// exp(-100 / rate)) that is instant attack and a 10 ms release. A NaN or
// infinite sample passes unchanged and counts as silence for the follower,
// so that it cannot leave the level NaN (which would never limit again).
//
// Audio thread: cost per sample one square root, a division only while the
// level is at or above the ceiling, a few multiplies; no allocation, no lock.
#pragma once

#include <cstdint>

#include "plugin/ZLimiterState.h"

void ProcessSafetyLimiter(float* samples, int32_t count, const ZLimiterState& weights, ZLimiterChannel& channel);
