// The signal merger of one mixer input: combines that input, the modulator
// m, with what the earlier inputs left in the output, the carrier c, in
// place, by one of seven modes. Each mode makes a result r per channel,
// which is mixed into the output under the input's Dry/Wet w:
//
//   out = out x min(2 - |w|, 1) + r x max(-1, min(w, 1))
//
// (0 leaves the mix, 1 adds r, 2 replaces the mix by r, negative values
// subtract it). Depth g sets the strength of the modes that use it.
//
//   kFrequencyModulation     c through a delay read at x = m g d - g d
//                            (m clamped to -1..1 in place; 0 .. -2 g d)
//   kFrequencyModulationAbs  the same at x = -|m| g 2d, limited to -2d
//   kRingModulation          r = c m
//   kFrequencyShift          both signals through the two chains of a
//                            Hilbert all-pass pair: r = cA mB + cB mA, the
//                            single-sideband product that shifts c by m
//   kMaximization            r = max(c, m)
//   kConvolution             r = k x sum over the last W samples of |m| c,
//                            W = trunc(g x 200/44100 x rate) + 1,
//                            k = 1 / trunc(sqrt(W))
//   kSync                    m restarted from its last upward zero crossing
//                            at every upward zero crossing of c (a delay
//                            read at -(samples since m crossed), at most 2d)
//
// d is the number of samples in 10 ms. The delay modes read a fractional-
// delay ring of N samples (the power of two above max(2d, 1) + taps - 1)
// with the cubic read (base delay 2 samples) or, with the "Sinc" switch,
// the windowed-sinc read (base delay 19); "Sync" always reads cubic, at
// the switch's base delay.
//
// Reserve (set-up side) sizes the storage of every mode for a channel
// count, rate and d; Init then sets a mode up with fresh state inside that
// storage, so a mode change inside a block allocates nothing. Process runs
// in chunks of at most 1024 samples (stack scratch), ramping Dry/Wet and
// Depth across the chunks as one ramp. Audio thread: no allocation, no
// lock; per sample a cubic (4 taps) or sinc (37 taps) read in the delay
// modes, a W-sample dot product in "Convolution", 16 filter sections per
// channel in "Frequency shift", a vector pass in the others.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZAllPassPairBank.h"
#include "dsp/ZDelayLine.h"
#include "modules/common/ZFractionalDelayRing.h"

class ZSignalMerger {
 public:
  enum Mode : int32_t {
    kMix,
    kFrequencyModulation,
    kFrequencyModulationAbs,
    kRingModulation,
    kFrequencyShift,
    kMaximization,
    kConvolution,
    kSync,
  };
  static constexpr int32_t kModeCount = 8;
  static constexpr int32_t kChunk = 1024;
  static constexpr int32_t kCubicTaps = 5;
  static constexpr int32_t kSincTaps = 39;

  ZSignalMerger();

  // Sizes every mode's storage (allocates) and puts the merger in kMix.
  void Reserve(int32_t channels, double rate, int32_t delaySamples, bool sinc);
  // Sets `mode` up with fresh state (rings zeroed, filter and sync states
  // cleared), within the reserved storage. Modes outside 1..7 set nothing
  // up. Audio-thread safe once reserved.
  void Init(int32_t mode);
  // Merges n samples of the modulator channels into the carrier channels
  // in place (the modulator may be changed: kFrequencyModulation clamps
  // it). Dry/Wet and Depth run from their starts by their steps per sample
  // when ramping, else stay at their starts.
  void Process(float* const* modulator, float* const* carrier, int32_t n, double wetStart, double wetStep,
               bool wetRamping, double depthStart, double depthStep, bool depthRamping);

  // dst[i] = dst[i] a + src[i] b over one channel, w = start + i step
  // (constant w: no pass at 0, an add at 1, a copy at 2).
  static void MixDryWet(const float* src, float* dst, int32_t n, double start, double step, bool ramping);

  int32_t CurrentMode() const { return mode_; }
  int32_t Channels() const { return channels_; }
  int32_t DelaySamples() const { return delay_; }
  bool Sinc() const { return sinc_; }
  // The delay mode's ring of channel c, and the convolution window's capacity.
  const ZFractionalDelayRing& Ring(int32_t c) const { return rings_[c]; }
  int32_t ConvolutionCapacity() const { return convolutionCapacity_; }
  // The convolution window of channel c (its length).
  int32_t ConvolutionLength(int32_t c) const { return carrierRings_[c].Length(); }
  // The sync read position of channel c.
  double SyncPosition(int32_t c) const { return syncPosition_[static_cast<size_t>(c)]; }

 private:
  // One channel's result r of a chunk of L samples.
  template <float (*Read)(const ZFractionalDelayRing&, double)>
  void ModulateDelay(int32_t c, float* m, const float* carrier, float* r, int32_t L, double g0, double dg, bool abs);
  void Shift(int32_t c, const float* m, const float* carrier, float* r, int32_t L);
  void Convolve(int32_t c, const float* m, const float* carrier, float* r, int32_t L, double g0);
  void Sync(int32_t c, const float* m, const float* carrier, float* r, int32_t L);

  int32_t channels_ = 0;
  double rate_ = 0.0;
  int32_t delay_ = 0;
  bool sinc_ = false;
  int32_t mode_ = kMix;

  // kFrequencyModulation, kFrequencyModulationAbs, kSync: one ring each.
  std::unique_ptr<ZFractionalDelayRing[]> rings_;
  // kFrequencyShift: chain B is sections 0, 2, 4, 6, chain A 1, 3, 5, 7.
  ZAllPassPairBank hilbert_;
  std::vector<ZAllPassPairState> carrierStates_;
  std::vector<ZAllPassPairState> modulatorStates_;
  // kConvolution: per channel the window of |m| and of c, written in step.
  std::unique_ptr<ZDelayLine[]> envelopeRings_;
  std::unique_ptr<ZDelayLine[]> carrierRings_;
  int32_t convolutionCapacity_ = 0;
  // kSync, per channel: the last samples, the count since the modulator's
  // last upward crossing (<= 0) and the read position (-2d .. 0).
  std::vector<float> previousCarrier_;
  std::vector<float> previousModulator_;
  std::vector<double> syncCount_;
  std::vector<double> syncPosition_;
};
