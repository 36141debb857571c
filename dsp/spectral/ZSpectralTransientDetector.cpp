/*
 * Turns a bin's level into an onset measure by comparing its running mean before and after each
 * new level. Configure derives the averaging length, the scaling and the decay that Measure reads,
 * so it has to run first; Measure then carries the mean and the envelope from frame to frame until
 * Reset clears both.
 */
#include "dsp/spectral/ZSpectralTransientDetector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMeanFloor = 1e-8;
constexpr double kReferenceRate = 44100.0;

// The floor keeps the divisor in Measure above zero; during silence the ratio is 1e-8 / 1e-8 = 1,
// which counts as no rise.
double FlooredMean(const ZRunningAverage& average) { return std::max(average.Sum() * average.InvLength(), kMeanFloor); }

}  // namespace

double ZSpectralTransientDetector::MaxExcessFor(double t) {
  return 0.01040297688 + t * (-0.354776623542 +
                              t * (9.19609538838 +
                                   t * (-139.423931897 + t * (1110.73858786 + t * (-4340.17949486 + t * 6571.60321045)))));
}

void ZSpectralTransientDetector::Configure(double windowSeconds, double releaseSeconds, double frameRate) {
  window_ = windowSeconds;
  release_ = releaseSeconds;
  frameRate_ = frameRate;
  frameRateRatio_ = frameRate / kReferenceRate;
  average_.SetLength(windowSeconds * frameRate);  // truncated, at least 1
  maxExcess_ = MaxExcessFor(windowSeconds);
  const double frames = frameRate * releaseSeconds;
  // A release of practically zero frames would divide by zero, so the decay becomes 0 and the
  // envelope follows v alone. Ten frames give exp(-0.1), about 0.905 per frame.
  decay_ = std::fabs(frames) >= 1e-10 ? std::exp(-1.0 / frames) : 0.0;
}

void ZSpectralTransientDetector::Reset() {
  average_.Reset();
  envelope_ = 0.0;
}

float ZSpectralTransientDetector::Measure(float level) {
  const double before = FlooredMean(average_);
  average_.Push(&level, 1);
  const double ratio = FlooredMean(average_) / before;
  float v = 0.0f;
  if (ratio > 1.0) v = static_cast<float>(std::min((ratio - 1.0) * frameRateRatio_, maxExcess_) / maxExcess_);
  envelope_ = std::max(decay_ * envelope_, static_cast<double>(v));
  return std::min(static_cast<float>(envelope_), 1.0f);
}
