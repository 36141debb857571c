// The per-channel level meters: one follower per channel beside the total.
//
//   ZChannelLevelMeter  per block: each channel's peak (the largest
//                       magnitude, the floor value for a channel without
//                       samples) sets its follower's power; the largest
//                       peak sets the total. The hold level is the largest
//                       channel hold (0 without channels).
//   ZDecibelLevelMeter  channels hold their peak for the hold length and
//                       release by the decay per sample:
//                         power = max(peak^2, power * decay^n)
//                       display: 1 at 0 dB, 0 at -80 dB; history: 1 at 0 dB,
//                       0 at the graph's floor (-40 dB by default); values
//                       under 1e-20 read as 1e-20.
//   ZLinearLevelMeter   the same hold and release with linear mapping.
//
// Channel queries outside 0 .. channel count - 1 give -1.
#pragma once

#include "params/ZLevelMeter.h"

class ZChannelLevelMeter : public ZLevelMeter {
 public:
  ZChannelLevelMeter() = default;
  ~ZChannelLevelMeter() override;

  void Setup(int32_t channels, double sampleRate) override;
  void Reset() override;
  double HoldLevel() const override;
  double ChannelLevel(int32_t channel) const override;
  double ChannelHold(int32_t channel) const override;
  double ChannelMaximum(int32_t channel) const override;
  void ProcessBlock(const float* const* data, int32_t count, int32_t channels) override;

  // The peak of one channel's block: the floor value without samples, 0
  // for a count of 0 or less.
  virtual double ChannelPeak(int32_t channel, const float* samples, int32_t count) const;
  // Follower power = peak^2, total maximum raised to the peak.
  virtual void UpdateChannel(int32_t channel, double peak, int32_t count);

 protected:
  // Maximum raised, power = max(peak^2, power * decay^count), and the hold
  // taken when the peak exceeds it or the hold length has passed.
  void HoldAndRelease(int32_t channel, double peak, int32_t count);

 private:
  bool HasFollower(int32_t channel) const { return channel >= 0 && channel < followers_.Count(); }

  ZArray<ZLevelFollower, 2> followers_;
};

class ZDecibelLevelMeter : public ZChannelLevelMeter {
 public:
  double ToDisplay(double value) const override;
  double ToHistory(double value) const override;
  void UpdateChannel(int32_t channel, double peak, int32_t count) override { HoldAndRelease(channel, peak, count); }
};

class ZLinearLevelMeter : public ZChannelLevelMeter {
 public:
  void UpdateChannel(int32_t channel, double peak, int32_t count) override { HoldAndRelease(channel, peak, count); }
};
