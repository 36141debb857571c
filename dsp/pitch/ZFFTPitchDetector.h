// The FFT pitch detector: an overlapping-frame analyser whose frames feed a
// pitch tracker. Per frame, before windowing, the autocorrelation's period
// gives the tracker a starting bin (for ranges below 5001 Hz only: above,
// the peak picker alone decides); the spectrum then goes through the
// tracker's analysis and decision.
//
// Construction: frame size 0 and overlap 0.5, so nothing runs until the
// owner sets a size, a sample rate and calls Setup. Setup sizes the frames
// and, once a rate of 1 Hz or more is known, sets the tracker up for them
// and clears the collected samples (allocates: configuration only). Feed
// (the analyser's) runs on the audio thread: no allocation, no lock, no
// throw; per hop the window multiply, a forward transform of N, the
// tracker's analysis and, with the autocorrelation, a forward and an
// inverse transform of 2N. The owner reads Tracker().Pitch() after each
// block.
#pragma once

#include <cstdint>

#include "dsp/pitch/ZPitchTracker.h"
#include "dsp/spectral/ZSpectralProcessor.h"

class ZFFTPitchDetector : public ZSpectralProcessor {
 public:
  // Ranges reaching this frequency leave the autocorrelation off.
  static constexpr double kAutocorrelationLimitHz = 5001.0;
  static constexpr double kInitialOverlap = 0.5;

  ZFFTPitchDetector();

  // Takes effect at the next Setup.
  void SetSampleRate(double rate) { sampleRate_ = rate; }
  double SampleRate() const { return sampleRate_; }

  // The analyser's set-up, then with a known rate the tracker's and a
  // Reset.
  void Setup() override;

  // The owner writes the tracker's settings and calls their updates.
  ZPitchTracker& Tracker() { return tracker_; }
  const ZPitchTracker& Tracker() const { return tracker_; }

 protected:
  // The frame check: the autocorrelation's period and whether its bin is
  // trusted.
  void OnFrame(int32_t size, const float* frame) override;
  // The tracker's analysis and decision.
  void OnSpectrum(int32_t size, float* spectrum) override;

 private:
  double sampleRate_ = 0.0;
  ZPitchTracker tracker_;
};
