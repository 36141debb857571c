// The safety limiter's coefficients and per-channel state, prepared by the
// plug-in's set-up and run by the processing chain.
//
//   Setup(hostRate, channels)  gain 1, history 0, power weight 1, previous-
//                              power weight 0, peak decay 0, attack 0, release
//                              exp(-100 / rate) (0 when 0.01 x rate is below
//                              1e-10 in magnitude: no release smoothing);
//                              one zeroed (power, level) pair per channel,
//                              storage of the count up to 2, else the next
//                              power of two, freed at 0. Allocates: not for
//                              the audio thread.
//
// With these values the limiter follows peaks at once and releases with a
// 10 ms time constant under the ceiling kCeiling.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZLimiterChannel {
  double power = 0.0;
  double level = 0.0;
};

struct ZLimiterState {
  // -0.05 dB as a single-precision value, widened.
  static constexpr double kCeiling = 0.9942600727081299;

  void Setup(double hostRate, int32_t channels);

  double gain = 1.0;
  double history[2] = {0.0, 0.0};
  double powerWeight = 1.0;
  double previousPowerWeight = 0.0;
  double peakDecay = 0.0;
  double attack = 0.0;
  double release = 0.0;
  ZArray<ZLimiterChannel> channels;
};
