// The transient detector of a level-following modulator's equalizer: two
// running windows over the level (the attack and the release side), their
// length as a share of a second, the rate they were sized for and the
// limit that the detection compares against, c(window ratio).
//
//   Setup(rate)   the windows sized for the rate (window ratio 0.05 of a
//                 second, rounded, at least one sample) and cleared; the
//                 limit recomputed. Allocates when a window outgrows its
//                 storage: configuration side, under the owner's lock
//   Correction    c(x), the detection limit for a window of x seconds per
//                 second of audio; about 0.0039149 at 0.05
#pragma once

#include "dsp/ZRunningAverage.h"

struct ZTransientDetector {
  static constexpr double kWindowRatio = 0.05;

  static double Correction(double x);
  void Setup(double rate);
  // Both windows' length: the ratio of the rate, rounded, at least 1.
  double WindowLength() const;

  double windowRatio = 0.0;
  double rate = 44100.0;
  double rateFactor = 1.0;  // rate / 44100
  double limit = 0.0;
  ZRunningAverage windows[2];
};
