#include "modules/stereo_spreader/ZSpreadGenerators.h"

#include <algorithm>
#include <cmath>

#include "dsp/ZAllPassChain.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZBlockScratch.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr double kNoHighPassBelow = 20.0;

void SetUpShaper(ZWaveshaper& shaper) {
  shaper.amount = 1.0f;
  shaper.SetType(0, 0.0, true);
  shaper.squareAmount = 0.5f;
  shaper.SetType(2, 0.0, true);
}

bool DesignHighPass(ZFilterSection& section, double sampleRate, double minFrequency) {
  if (minFrequency - kTiny <= kNoHighPassBelow) return false;
  section.Design(ZFilterSectionType::OnePoleHighPass, 0.0, minFrequency, sampleRate, 0.7);
  return true;
}

// s = the mean of the channels, summed in channel order (the first two
// straight into s: the same sum as a copy and an add, one pass fewer). The
// sums and differences of two blocks go through the weighted sum's kernel
// at gains of 1 and -1: each product is exact, so each output is the one
// rounding of the sum or difference, as the vector library's SSE pass
// makes it, in the table's width (about 20 instructions where that pass
// takes about 65 at 32 samples).
void Mid(const float* const* channels, int32_t channelCount, float* s, int32_t n) {
  if (channelCount > 1)
    zkernel::WeightedSum(s, channels[0], channels[1], n, 1.0f, 1.0f);
  else
    zvec::Copy(channels[0], s, n);
  for (int32_t c = 2; c < channelCount; ++c) zkernel::AddInPlace(s, channels[c], n);
  if (channelCount > 1) zkernel::Scale(s, s, n, static_cast<float>(1.0 / channelCount));
}

// The steps the generators share after their decorrelation: high-pass,
// saturation, spread, and the signal added to the even channels' sources
// and taken from the odd ones' into the channels (sources, the channels
// themselves or blocks no channel is written over before it is read).
void Finish(float* s, const float* const* sources, float* const* channels, int32_t n, int32_t channelCount,
            ZFilterSection& highPass, bool highPassActive, ZFilterSectionState& highPassState, ZWaveshaper& shaper,
            WaveshaperChannelState& shaperState, ZBlockRamp spread, ZBlockRamp saturation) {
  if (highPassActive) zkernel::ProcessFilterSectionFloat(&highPass, &highPassState, s, s, n);
  shaper.ProcessRamped(&shaperState, s, s, n, saturation.start, saturation.step);
  if (std::fabs(spread.step) >= kTiny)
    zkernel::MultiplyByRamp(s, s, n, spread.start, spread.step);
  else if (std::fabs(spread.start - 1.0f) >= kTiny)
    zkernel::Scale(s, s, n, spread.start);
  for (int32_t c = 0; c < channelCount; ++c) {
    if ((c & 1) == 0)
      sources[c] == channels[c] ? zkernel::AddInPlace(channels[c], s, n)
                                : zkernel::WeightedSum(channels[c], sources[c], s, n, 1.0f, 1.0f);
    else
      zkernel::WeightedSum(channels[c], sources[c], s, n, 1.0f, -1.0f);
  }
}

}  // namespace

// --- the spectral generator

ZSpectralGenerator::ZSpectralGenerator() { SetUpShaper(Shaper); }

double ZSpectralGenerator::TopFrequency(double sampleRate) {
  return std::min(sampleRate * 0.3333333333333333, 15000.0);
}

bool ZSpectralGenerator::Setup(double sampleRate, int32_t bandCount, double minFrequency, double focus, double q) {
  bandCount = std::clamp(bandCount, 1, kMaxBands);
  const double l1 = std::log(minFrequency);
  const double l2 = std::log(TopFrequency(sampleRate));
  const double e = FocusExponent(focus);
  for (int32_t i = 0; i < bandCount; ++i) {
    const double position = std::pow(static_cast<double>(i) / bandCount, e);
    Sections[i].Design(ZFilterSectionType::AllPass, 0.0, std::exp(l1 + (l2 - l1) * position), sampleRate, q);
  }
  BandCount = bandCount;
  AllPassChain = zfilter::IsAllPassChain(Sections, bandCount);
  if (AllPassChain) ChainDesign.Design(Sections, bandCount);
  HighPassActive = DesignHighPass(HighPass, sampleRate, minFrequency);
  return HighPassActive;
}

void ZSpectralGenerator::Process(ZSpectralGeneratorState& state, const float* const* sources, float* const* channels,
                                 int32_t n, int32_t channelCount, ZBlockRamp spread, ZBlockRamp saturation) {
  if (n <= 0 || channelCount <= 0) return;
  ZBlockScratch<1> scratch(n);
  float* s = scratch[0];
  Mid(sources, channelCount, s, n);
  // The all-pass chain's own wavefront, two multiplies a section and
  // sample: about 0.22 ns per sample and section in the AVX2 build, 0.7 in
  // the SSE2 build (dsp/ZAllPassChain.h). Any other design (none today)
  // takes the general cascade, unpaired.
  if (AllPassChain) {
    if (!state.ChainHolds) [[unlikely]] {
      state.Chain.Load(state.Sections, kMaxBands);
      state.ChainHolds = true;
    }
    zfilter::ProcessAllPassChain(ChainDesign, state.Chain, s, s, n);
  } else {
    if (state.ChainHolds) [[unlikely]] {
      state.Chain.Store(state.Sections, kMaxBands);
      state.ChainHolds = false;
    }
    zkernel::ProcessFilterCascade(Sections, state.Sections, BandCount, s, s, n, false);
  }
  Finish(s, sources, channels, n, channelCount, HighPass, HighPassActive, state.HighPass, Shaper, state.Shaper,
         spread, saturation);
}

// --- the delay-based generator

ZDelayGenerator::ZDelayGenerator() { SetUpShaper(Shaper); }

bool ZDelayGenerator::Setup(double sampleRate, double frequency, double secondaryRatio, double minFrequency) {
  Delay1 = static_cast<int32_t>(std::lround(sampleRate / frequency));
  Delay2 = std::max<int32_t>(1, static_cast<int32_t>(std::lround(Delay1 * secondaryRatio)));
  HighPassActive = DesignHighPass(HighPass, sampleRate, minFrequency);
  return HighPassActive;
}

void ZDelayGenerator::SizeDelayLines(ZDelayGeneratorState& state) const {
  state.Delay1.SetLength(Delay1);
  state.Delay2.SetLength(Delay2);
}

void ZDelayGenerator::Process(ZDelayGeneratorState& state, float* const* channels, int32_t n, int32_t channelCount,
                              ZBlockRamp spread, ZBlockRamp depth, ZBlockRamp saturation) {
  if (n <= 0 || channelCount <= 0) return;
  ZBlockScratch<2> scratch(n);
  float* s = scratch[0];
  float* t = scratch[1];
  Mid(channels, channelCount, s, n);
  state.Delay1.Process(s, n);
  if (std::fabs(depth.start) >= kTiny || std::fabs(depth.step) >= kTiny) {
    state.Delay2.ProcessToOutput(s, t, n);
    if (std::fabs(depth.step) >= kTiny)
      zkernel::AddScaledByRamp(s, t, n, -depth.start, -depth.step);
    else
      zkernel::AddScaled(s, t, n, -depth.start);
  }
  Finish(s, channels, channels, n, channelCount, HighPass, HighPassActive, state.HighPass, Shaper, state.Shaper,
         spread, saturation);
}
