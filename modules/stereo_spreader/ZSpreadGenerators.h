// The two generators of the stereo spread module. Each derives a signal
// from the mean of all channels, shapes and scales it, and adds it to the
// even-numbered channels (left) and subtracts it from the odd-numbered ones
// (right), so that with two channels the sum of the channels is unchanged.
//
//   ZSpectralGenerator  decorrelates the mid with up to 100 second-order
//                       all-pass sections spread over the spectrum
//   ZDelayGenerator     decorrelates the mid with a delay (a comb) and an
//                       optional second, subtracted delay
//
// Then both: an optional one-pole high-pass at the minimum frequency, the
// waveshaper (type 2, drive 0) with the saturation ramp as its mix and 0.5
// of the even-harmonic term, the spread ramp, and the add/subtract into the
// channels. Ramps are start and per-sample step in single precision.
//
// (The module's side names the pair ZSpectralSpreadGenerator and
// ZCombSpreadGenerator.)
//
// Setup redesigns the sections without touching the states (configuration
// or audio thread: a few transcendental functions per section, no
// allocation); the all-pass chain's states keep the chain's own layout
// between blocks. Process runs on the audio thread: no allocation for blocks
// up to 1024 samples (scratch on the stack), larger blocks borrow from the
// scratch pool; the filters run in double precision inside the kernels,
// everything else is one vector pass per step on the mono mid.
#pragma once

#include <cstdint>

#include "dsp/ZAllPassChain.h"
#include "dsp/ZDelayLine.h"
#include "dsp/ZFilterSection.h"
#include "dsp/ZWaveshaper.h"
#include "modules/common/ZBlockRamp.h"

struct ZSpectralGeneratorState {
  // The sections' histories: in the all-pass chain's own layout while the
  // generator takes the chain (ChainHolds), else in the records the
  // general cascade runs on; the first block after a road change moves
  // them across.
  ZFilterSectionState Sections[100];
  zfilter::ZAllPassChainHistory Chain;
  bool ChainHolds = true;
  ZFilterSectionState HighPass;
  WaveshaperChannelState Shaper;
};

struct ZDelayGeneratorState {
  ZDelayLine Delay1;
  ZDelayLine Delay2;
  ZFilterSectionState HighPass;
  WaveshaperChannelState Shaper;
};

class ZSpectralGenerator {
 public:
  static constexpr int32_t kMaxBands = 100;

  ZSpectralGenerator();
  virtual ~ZSpectralGenerator() = default;

  // Band i of n at exp(L1 + (L2 - L1) (i/n)^e), L1 = ln minFrequency,
  // L2 = ln min(rate/3, 15000), e = 2^(-3 focus); the high-pass is on when
  // minFrequency - 1e-10 > 20 Hz. The band count is limited to 1..100.
  // Returns whether the high-pass is on.
  bool Setup(double sampleRate, int32_t bandCount, double minFrequency, double focus, double q);
  // The channels formed from the sources (the channels themselves, or
  // blocks none of them is: the sources are read before any channel is
  // written, and each channel's only before its own is).
  void Process(ZSpectralGeneratorState& state, const float* const* sources, float* const* channels, int32_t n,
               int32_t channelCount, ZBlockRamp spread, ZBlockRamp saturation);
  // In place.
  void Process(ZSpectralGeneratorState& state, float* const* channels, int32_t n, int32_t channelCount,
               ZBlockRamp spread, ZBlockRamp saturation) {
    Process(state, channels, channels, n, channelCount, spread, saturation);
  }

  // The exponent of the band position for a focus.
  static double FocusExponent(double focus) { return std::exp2(-3.0 * focus); }
  // The upper end of the band range at a rate.
  static double TopFrequency(double sampleRate);

  ZFilterSection Sections[kMaxBands];
  int32_t BandCount = 0;
  // Whether the sections have the all-pass form (set by Setup), and then
  // their coefficients as the chain reads them.
  bool AllPassChain = false;
  zfilter::ZAllPassChainDesign ChainDesign;
  ZFilterSection HighPass;
  bool HighPassActive = false;
  ZWaveshaper Shaper;
};

class ZDelayGenerator {
 public:
  ZDelayGenerator();

  // Delay1 = round(rate / frequency), Delay2 = max(1, round(Delay1 ratio));
  // the high-pass as the spectral generator's. Returns whether it is on.
  bool Setup(double sampleRate, double frequency, double secondaryRatio, double minFrequency);
  // The lines take Delay1 and Delay2 samples (allocates only when a line
  // outgrows its storage: the module sizes them for the longest delays).
  void SizeDelayLines(ZDelayGeneratorState& state) const;
  void Process(ZDelayGeneratorState& state, float* const* channels, int32_t n, int32_t channelCount,
               ZBlockRamp spread, ZBlockRamp depth, ZBlockRamp saturation);

  ZFilterSection HighPass;
  bool HighPassActive = false;
  int32_t Delay1 = 0;
  int32_t Delay2 = 0;
  ZWaveshaper Shaper;
};
