// The transient detector of a level-following modulator's equalizer:
// compares the RMS of the input's power (the level window) with its own
// recent mean (the RMS window) and reports how fast it moves, 0 for a
// steady level and 1 for a rise (or, symmetric, a fall) of 0.39 % per
// sample at 44.1 kHz or more:
//
//   rms = sqrt(mean of the input over the level window)
//   g   = max(mean after, 1e-8) / max(mean before, 1e-8)   (RMS window)
//   out = min(U (g - 1), L) / L,  U = rate / 44100, L = limit,
//
// with g replaced by 1 / g for a fall (symmetric modes) or out = 0 for it
// (attack-only modes), and out multiplied by the input in the "Enhanced"
// modes. Named apart from the transient shaper's detector (modules/).
//
//   Setup(rate)   both windows sized for the rate (window ratio 0.05 of a
//                 second, rounded, at least one sample) and cleared; the
//                 limit recomputed. Allocates when a window outgrows its
//                 storage: configuration side, under the owner's lock
//   Correction    c(x), the detection limit for a window of x seconds per
//                 second of audio; about 0.0039149 at 0.05
//   Process       audio thread: two running-sum updates and a square root
//                 per sample; no allocation, lock or throw. Samples that
//                 are not finite count as 0, so that they never stay in
//                 the running sums.
#pragma once

#include <cstdint>

#include "dsp/ZRunningAverage.h"

struct ZLevelTransientDetector {
  enum Mode : int32_t {
    kEnhanced = 0,
    kBasic = 1,
    kEnhancedAttackOnly = 2,
    kBasicAttackOnly = 3,
  };

  static constexpr double kWindowRatio = 0.05;

  static double Correction(double x);
  void Setup(double rate);
  // Both windows' length: the ratio of the rate, rounded, at least 1.
  double WindowLength() const;

  // count values of in into out (they may be the same block); mode within
  // 0..3 (others act as 0).
  void Process(const float* in, float* out, int32_t count, int32_t mode);
  // The attack-only detector of one block; multiply selects "Enhanced".
  void ProcessAttackOnly(const float* in, float* out, int32_t count, bool multiply) {
    Process(in, out, count, multiply ? kEnhancedAttackOnly : kBasicAttackOnly);
  }

  double windowRatio = 0.0;
  double rate = 44100.0;
  double rateFactor = 1.0;  // rate / 44100
  double limit = 0.0;
  double lastRms = 0.0;
  ZRunningAverage windows[2];  // the level window, the RMS window
};
