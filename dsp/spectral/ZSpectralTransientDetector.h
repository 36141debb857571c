// The transient measure of one spectral bin of one channel, fed once per
// frame with the bin's level: how fast the level's running mean rises,
// held by a decaying envelope, between 0 (steady or falling) and 1 (a
// sudden onset).
//
//   before = max(mean, 1e-8); the level enters the running mean of the
//   last max(1, trunc(t1 F)) frames; after = max(mean, 1e-8); r = after / before
//   v = 0 for r <= 1, else min((r - 1) F / 44100, maxExcess) / maxExcess
//   envelope = max(decay * envelope, v), decay = exp(-1 / (F t2))
//
// with F the frame rate, t1 the window and t2 the release in seconds, and
// maxExcess a polynomial in t1 fitted to where a rise counts as complete.
// Cost per frame: a few multiplies and one division; no allocation.
#pragma once

#include <cstdint>

#include "dsp/ZRunningAverage.h"

class ZSpectralTransientDetector {
 public:
  static constexpr double kDefaultWindowSeconds = 0.01;

  ZSpectralTransientDetector() = default;
  ZSpectralTransientDetector(const ZSpectralTransientDetector&) = delete;
  ZSpectralTransientDetector& operator=(const ZSpectralTransientDetector&) = delete;

  // maxExcess for a window of t1 seconds.
  static double MaxExcessFor(double windowSeconds);

  // Window and release in seconds at a frame rate in frames per second. A
  // new window length clears the running mean (and allocates when its ring
  // outgrows its storage): configuration only.
  void Configure(double windowSeconds, double releaseSeconds, double frameRate);
  // Clears the running mean and the envelope.
  void Reset();
  // Feeds one frame's level and returns the measure, min(envelope, 1).
  float Measure(float level);

  double Envelope() const { return envelope_; }
  double Decay() const { return decay_; }
  double MaxExcess() const { return maxExcess_; }
  const ZRunningAverage& Average() const { return average_; }

 private:
  double window_ = kDefaultWindowSeconds;
  double frameRate_ = 0.0;
  double frameRateRatio_ = 0.0;  // F / 44100
  double maxExcess_ = 0.0;
  ZRunningAverage average_;
  double release_ = 0.0;
  double decay_ = 0.0;
  double envelope_ = 0.0;
};
