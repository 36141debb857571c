// The limiter's gain-reduction meter: a channel level meter whose stored
// values are reduction factors r = 1/gain (r >= 1, 1 = no reduction) and
// whose displayed values are gains again, drawn from the top of the scale.
//
//   ToDisplay       axis position log10(max(x, 1e-20)) + 1: one decade
//                   (20 dB) per unit, so gain 1 sits at 1 and 0.1 at 0
//   Level, HoldLevel, Maximum, Channel*   1 / clamp(r, 1, 1e10)
//   ChannelPeak     the smallest gain of a block (1 without samples)
//   UpdateChannel   g >= 0.99999 counts as 1; r = 1/max(min(g, 1), 1e-5);
//                   power = max(min(r, 100)^2, power * decay^n); the hold
//                   taken when r exceeds it or the hold length passed;
//                   maximum raised to r
//   ProcessBlock    every channel, then the total from the smallest gain
//
// Threads: Feed (and so ProcessBlock) on the audio thread, the readers on
// the user-interface thread; values are read and written whole. No
// allocation: the per-channel state is a fixed array of the time graph's
// most channels.
#pragma once

#include <cstdint>

#include "gui/ZTimeGraph.h"
#include "params/ZChannelLevelMeter.h"

class ZDynamicsGainSource : public ZChannelLevelMeter {
 public:
  static constexpr double kNoReduction = 1.0;

  ZDynamicsGainSource();

  void Setup(int32_t channels, double sampleRate) override;
  void Reset() override;
  double ToDisplay(double value) const override;
  double Level() const override;
  double HoldLevel() const override;
  double Maximum() const override;
  double ChannelLevel(int32_t channel) const override;
  double ChannelHold(int32_t channel) const override;
  double ChannelMaximum(int32_t channel) const override;
  void ProcessBlock(const float* const* data, int32_t count, int32_t channels) override;
  double ChannelPeak(int32_t channel, const float* samples, int32_t count) const override;
  void UpdateChannel(int32_t channel, double gain, int32_t count) override;

  // The reduction of a gain: 1/max(min(g, 1), 1e-5).
  static double ReductionOf(double gain);
  // The gain shown for a stored reduction: 1/clamp(r, 1, 1e10).
  static double Displayed(double reduction);
  // Total update from the block's smallest gain: power r^2, peak raised to
  // r. Returns r.
  double UpdateTotal(double gain);

 private:
  struct Channel {
    double power = 1.0;
    double hold = 1.0;
    int32_t holdCounter = 0;
    double maximum = 1.0;
  };
  Channel channels_[ZTimeGraph::kMaximumChannels];
  int32_t holdLength_ = 256;
  double decay_ = 0.9961013694701175;
};
