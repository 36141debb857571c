// The transient shaper's detector state for one stream: per channel the
// power and envelope stages in both forms (one-pole and running average;
// the detector mode picks which the kernels advance), the saturator with
// its channel memory. The module keeps one for its own processing; a host
// that runs the module per stream keeps one per stream (it is the module's
// voice state).
//
//   Resize     channel count K (set-up side, allocates): K records per
//              array, one-pole values 0, running averages with exactly the
//              room of the longest window and reset (new ones of length
//              1), the
//              saturator "Clip 2" (type 5, drive 0, anti-aliasing asked
//              for) with silent channel memory
//   Configure  the stage coefficients of the module's times for channels
//              0..K-1 of the forms in use, keeping the stages' content
//              (audio thread: never allocates; the windows are cut to
//              their room)
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/ZWaveshaper.h"
#include "modules/transient/ZDetectorAverage.h"
#include "plugin/ZVoiceState.h"

struct ZTransientCoefficients;

// Value <- Value * Feedback + x * InputGain.
struct ZOnePoleState {
  double Value = 0.0;
  double InputGain = 1.0;
  double Feedback = 0.0;
};

class ZTransientDetector : public ZVoiceState {
 public:
  ZTransientDetector();
  ~ZTransientDetector() override;

  // longestWindow: the most samples a stage may average (0.2 s x rate).
  void Resize(int32_t channels, int32_t longestWindow);
  void Configure(const ZTransientCoefficients& k, int32_t channels);
  int32_t Channels() const { return PowerSmoothers.Count(); }

  ZAlignedArray<ZOnePoleState, 2> PowerSmoothers;
  ZAlignedArray<ZOnePoleState, 2> EnvelopeSmoothers;
  ZPointerArray<ZDetectorAverage> PowerAverages;
  ZPointerArray<ZDetectorAverage> EnvelopeAverages;
  ZWaveshaper Saturator;
  ZArray<WaveshaperChannelState, 2> SaturatorStates;
};
