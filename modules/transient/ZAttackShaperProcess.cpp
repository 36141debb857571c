// The block road of the transient shaper: detector powers, kernel, gain.
#include <algorithm>

#include "core/ZException.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "modules/transient/ZAttackShaper.h"
#include "platform/vector/ZVectorArith.h"
#include "plugin/ZBlockScratch.h"

void ZAttackShaper::BuildDetectorPowers(const float* const* sources, float* const* powers, int32_t channels,
                                        int32_t n, double link) {
  if (link < 1e-5 || channels < 2) {
    for (int32_t c = 0; c < channels; ++c) zvec::Square(sources[c], powers[c], n);
    return;
  }
  if (link > 0.99999) {
    // One shared buffer: the mean of the squares, the first channel's
    // square plus each further one's in order, then the scale, in one
    // kernel call where three passes took about 200 instructions a block.
    // The kernel adds a pair's squares second-first, so a pair goes in
    // swapped (the sum's first operand decides which NaN a sum of two
    // keeps).
    const float scale = static_cast<float>(1.0 / channels);
    const float* const swapped[2] = {sources[1], sources[0]};
    zkernel::SumOfSquaresScaled(powers[0], channels == 2 ? swapped : sources, channels, n, scale);
    return;
  }
  // The weights add up to 2 across the channels.
  const float own = 2.0f * static_cast<float>(1.0 - link + link / channels);
  const float other = 2.0f * static_cast<float>(link / channels);
  for (int32_t j = 0; j < channels; ++j) {
    zkernel::MultiplyScaled(powers[j], sources[j], sources[j], n, own);
    for (int32_t c = 0; c < channels; ++c)
      if (c != j) zkernel::AddMultipliedScaled(powers[j], sources[c], sources[c], n, other);
  }
}

[[gnu::always_inline]] inline ZTransientKernelChoice ZAttackShaper::KernelChoice(float saturation) const {
  ZTransientKernelChoice choice;
  choice.Output = Output.Get();
  choice.Saturated = saturation > 1e-8f;
  choice.LevelIndependent = Coefficients.LevelIndependentOn;
  choice.DetectorMode = Coefficients.PowerStageWindowed ? 1 : Coefficients.EnvelopeStageWindowed ? 2 : 0;
  choice.AttackActive = Coefficients.AttackActive;
  choice.SustainActive = Coefficients.SustainActive;
  choice.TransformationEnabled = TransformationEnabled;
  return choice;
}

// The table's walk (about 60 instructions) only when an option moved: a
// compare of the seven fields otherwise.
ZTransientKernel ZAttackShaper::ChosenKernel(float saturation) {
  const ZTransientKernelChoice choice = KernelChoice(saturation);
  if (!(choice == keptChoice_)) {
    keptKernel_ = ztransient::KernelAt(ztransient::KernelIndex(choice));
    keptChoice_ = choice;
  }
  return keptKernel_;
}

void ZAttackShaper::ProcessTransients(ZTransientDetector& detector, const float* const* inputs,
                                      float* const* outputs, int32_t n) {
  const int32_t channels = std::min(std::min(ChannelCount, kMaxChannels), detector.Channels());
  if (n <= 0 || channels <= 0) return;
  const float saturation = static_cast<float>(Saturation.Processing());
  const double link = LinkChannels.Processing();

  // The side-chain group starts at the bus stride; without one (a single
  // input bus, or the group pointing at the main channels) the detector
  // follows the main input.
  const bool side = SideChain.IsOn();
  const bool sideConnected = side && InputBuses() > 1 && inputs[BusChannelStride] != nullptr &&
                             inputs[BusChannelStride] != inputs[0];
  // Inside a container the module tells it which groups it reads; at the
  // top level the bus layout stays as declared to the host.
  if (ParentPlugin != nullptr) SetInputGroupCount(side ? 2 : 1);
  const float* const* sources = sideConnected ? inputs + BusChannelStride : inputs;

  ZBlockScratch<kMaxChannels> scratch(n);
  float* powers[kMaxChannels];
  for (int32_t c = 0; c < channels; ++c) powers[c] = scratch[c];
  BuildDetectorPowers(sources, powers, channels, n, link);
  if (link > 0.99999 && channels >= 2)
    for (int32_t c = 1; c < channels; ++c) powers[c] = powers[0];

  // Compiled on the user-interface thread after each change; here the
  // compile only restarts the cursor (and keeps the segments while an edit
  // holds the envelope).
  if (TransformationEnabled) {
    try {
      TransformationCurve.TryCompile(Transformation, false, false);
    } catch (const ZException&) {
      // An unknown point type: the curve holds a constant until the next edit.
    }
  }

  if (const ZTransientKernel kernel = ChosenKernel(saturation))
    kernel(Coefficients, TransformationCurve, detector, inputs, powers, outputs, channels, n, saturation);
  ApplyGainInPlace(OutputGain, outputs, n, static_cast<float>(Coefficients.OutputCompensation));
}

void ZAttackShaper::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  // Windows grown for a Resolution that waited for them take it now.
  if (TakeWindowRoom()) UpdateCoefficients();
  ProcessTransients(Detector, inputs, outputs, n);
}
