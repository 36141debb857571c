/*
 * Sizes and tunes the per-channel state that the kernels advance. Resize has to come first, since
 * it creates and silences the stages; Configure then sets only the form each stage uses, so the
 * other form keeps its old coefficients and content.
 */
#include "modules/transient/ZTransientDetector.h"

#include <cmath>

#include "modules/transient/kernels/ZTransientKernels.h"

namespace {

void ResizeAverages(ZPointerArray<ZDetectorAverage>& averages, int32_t channels, int32_t longest) {
  averages.Truncate(channels, false);
  while (averages.Count() < channels) averages.Add(new ZDetectorAverage());
  // SetRoom, unlike Reserve, also shrinks and clears averages left from an earlier size.
  for (ZDetectorAverage* average : averages) average->SetRoom(longest);
}

void ConfigureOnePole(ZOnePoleState& state, double time) {
  // A time near zero means no smoothing: the output equals the input, and the division below is
  // avoided.
  if (std::fabs(time) < 1e-10) {
    state.InputGain = 1.0;
    state.Feedback = 0.0;
    return;
  }
  // With time 100, Feedback is about 0.990 and InputGain about 0.010; they add up to 1, so a
  // steady input settles at its own value.
  const double k = std::exp(-1.0 / time);
  state.InputGain = 1.0 - k;
  state.Feedback = k;
}

}  // namespace

ZTransientDetector::ZTransientDetector() { Saturator.SetType(0, 0.0, true); }

ZTransientDetector::~ZTransientDetector() = default;

void ZTransientDetector::Resize(int32_t channels, int32_t longestWindow) {
  const int32_t k = channels > 0 ? channels : 0;
  const int32_t longest = longestWindow > 1 ? longestWindow : 1;
  PowerSmoothers.SetCount(k);
  EnvelopeSmoothers.SetCount(k);
  for (ZOnePoleState& s : PowerSmoothers) s.Value = 0.0;
  for (ZOnePoleState& s : EnvelopeSmoothers) s.Value = 0.0;
  ResizeAverages(PowerAverages, k, longest);
  ResizeAverages(EnvelopeAverages, k, longest);
  // A drive the type never has makes SetType configure afresh.
  Saturator.drive = 1.0f;
  Saturator.SetType(5, 0.0, true);
  SaturatorStates.SetCount(k);
  for (WaveshaperChannelState& s : SaturatorStates) s = WaveshaperChannelState{};
}

void ZTransientDetector::Configure(const ZTransientCoefficients& k, int32_t channels) {
  const int32_t n = channels < Channels() ? channels : Channels();
  for (int32_t c = 0; c < n; ++c) {
    if (k.PowerStageWindowed)
      PowerAverages[c]->SetLengthKeep(k.PowerTime);
    else
      ConfigureOnePole(PowerSmoothers[c], k.PowerTime);
    if (k.EnvelopeStageWindowed)
      EnvelopeAverages[c]->SetLengthKeep(k.EnvelopeTime);
    else
      ConfigureOnePole(EnvelopeSmoothers[c], k.EnvelopeTime);
  }
}
