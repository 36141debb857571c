// The transient detector of a level follower: compares the RMS of the
// input's power (a short level window) with its own recent mean (the RMS
// window) and reports how fast it moves, 0 for a steady level and 1 for a
// rise (or, symmetric, a fall) of 0.39 % per sample at 44.1 kHz or more:
//
//   rms = sqrt(mean of the input over the level window)
//   g   = max(mean after, 1e-8) / max(mean before, 1e-8)   (RMS window)
//   out = min(U (g - 1), L) / L,  U = rate / 44100, L = the limit below,
//
// with g replaced by 1 / g for a fall (symmetric modes) or out = 0 for it
// (attack-only modes), and out multiplied by the input in the "Enhanced"
// modes. Both windows last 0.05 s (the level window at least 0.01 s).
//
// Setup sizes the windows (allocates: set-up only) and empties them;
// Process runs on the audio thread: two running-sum updates and a square
// root per sample, no allocation, lock or throw. Samples that are not
// finite count as 0, so that they never stay in the running sums.
#pragma once

#include <cstdint>

#include "dsp/ZRunningAverage.h"

class ZTransientDetector {
 public:
  enum Mode : int32_t {
    kEnhanced = 0,
    kBasic = 1,
    kEnhancedAttackOnly = 2,
    kBasicAttackOnly = 3,
  };

  static constexpr double kWindowRatio = 0.05;

  // The limit L for a window ratio r: a fit of the largest useful rise.
  static double LimitFor(double r);

  // Stores the rate (rates below 1 leave one-sample windows) and empties
  // both windows.
  void Setup(double rate);
  // count values of in into out (they may be the same block); mode within
  // 0..3 (others act as 0).
  void Process(const float* in, float* out, int32_t count, int32_t mode);
  // The attack-only detector of one block; multiply selects "Enhanced".
  void ProcessAttackOnly(const float* in, float* out, int32_t count, bool multiply) {
    Process(in, out, count, multiply ? kEnhancedAttackOnly : kBasicAttackOnly);
  }

  double SampleRate() const { return sampleRate_; }
  double RateFactor() const { return rateFactor_; }
  double Limit() const { return limit_; }
  double LastRms() const { return lastRms_; }
  const ZRunningAverage& LevelWindow() const { return level_; }
  const ZRunningAverage& RmsWindow() const { return rms_; }

 private:
  double sampleRate_ = 0.0;
  double rateFactor_ = 0.0;
  double limit_ = LimitFor(kWindowRatio);
  double lastRms_ = 0.0;
  ZRunningAverage level_;
  ZRunningAverage rms_;
};
