/*
 * Meters how far the limiter turns the signal down, keeping each gain as its reciprocal so that
 * more limiting is a larger number and a plain maximum keeps the peaks. ProcessBlock finds each
 * channel's smallest gain, passes it to UpdateChannel and hands the smallest of them to
 * UpdateTotal. The readers turn the stored factors back into gains through Displayed. Both sides
 * meet in the values accessed with StoreShared and LoadShared; the hold counters are plain
 * integers that the readers leave alone.
 */
#include "modules/limiter/ZDynamicsGainSource.h"

#include <algorithm>
#include <cmath>

#include "core/ZSharedValue.h"
#include "platform/vector/ZVectorStats.h"

namespace {

constexpr double kUnityGain = 0.99999;
constexpr double kSmallestGain = 1e-5;
constexpr double kLargestShownReduction = 100.0;
constexpr double kLargestReduction = 1e10;

}  // namespace

ZDynamicsGainSource::ZDynamicsGainSource() { SetFloorValue(static_cast<float>(kNoReduction)); }

void ZDynamicsGainSource::Setup(int32_t channels, double sampleRate) {
  ZChannelLevelMeter::Setup(std::min(channels, ZTimeGraph::kMaximumChannels), sampleRate);
  decay_ = Decay();
  holdLength_ = HoldLength();
  Reset();
}

void ZDynamicsGainSource::Reset() {
  ZChannelLevelMeter::Reset();
  for (Channel& c : channels_) c = Channel{};
  StoreShared(total_.power, kNoReduction);
  StoreShared(total_.hold, kNoReduction);
  StoreShared(total_.maximum, kNoReduction);
}

double ZDynamicsGainSource::ReductionOf(double gain) { return 1.0 / std::max(std::min(gain, 1.0), kSmallestGain); }

double ZDynamicsGainSource::Displayed(double reduction) {
  return 1.0 / std::clamp(reduction, 1.0, kLargestReduction);
}

double ZDynamicsGainSource::ToDisplay(double value) const { return std::log10(std::max(value, 1e-20)) + 1.0; }

double ZDynamicsGainSource::Level() const { return Displayed(std::sqrt(LoadShared(total_.power))); }

double ZDynamicsGainSource::HoldLevel() const {
  double hold = kNoReduction;
  for (int32_t c = 0; c < ChannelCount(); ++c) hold = std::max(hold, LoadShared(channels_[c].hold));
  return Displayed(hold);
}

double ZDynamicsGainSource::Maximum() const { return Displayed(LoadShared(total_.maximum)); }

double ZDynamicsGainSource::ChannelLevel(int32_t channel) const {
  // -1 marks a channel that does not exist; a real reading lies between 1e-10 and 1.
  if (channel < 0 || channel >= ChannelCount()) return -1.0;
  return Displayed(std::sqrt(LoadShared(channels_[channel].power)));
}

double ZDynamicsGainSource::ChannelHold(int32_t channel) const {
  if (channel < 0 || channel >= ChannelCount()) return -1.0;
  return Displayed(LoadShared(channels_[channel].hold));
}

double ZDynamicsGainSource::ChannelMaximum(int32_t channel) const {
  if (channel < 0 || channel >= ChannelCount()) return -1.0;
  return Displayed(LoadShared(channels_[channel].maximum));
}

double ZDynamicsGainSource::ChannelPeak(int32_t /*channel*/, const float* samples, int32_t count) const {
  if (samples == nullptr || count <= 0) return kNoReduction;
  return zvec::Min(samples, count);
}

void ZDynamicsGainSource::UpdateChannel(int32_t channel, double gain, int32_t count) {
  if (channel < 0 || channel >= ChannelCount()) return;
  Channel& c = channels_[channel];
  if (gain >= kUnityGain) gain = 1.0;
  const double r = ReductionOf(gain);
  // The cap serves the power alone: gain 0.001 gives r = 1000 but a power of 100 * 100 = 10000,
  // shown as 0.01, while hold and maximum keep 1000 and show 0.001.
  const double shown = std::min(r, kLargestShownReduction);
  StoreShared(c.power, std::max(shown * shown, LoadShared(c.power) * DecayPower(decay_, count)));
  c.holdCounter += count;
  // A stronger reduction replaces the hold at once. A weaker one waits until holdLength_ samples
  // have been counted since the last replacement.
  if (r > LoadShared(c.hold) || c.holdCounter >= holdLength_) {
    StoreShared(c.hold, r);
    c.holdCounter = 0;
  }
  if (r > LoadShared(c.maximum)) StoreShared(c.maximum, r);
}

double ZDynamicsGainSource::UpdateTotal(double gain) {
  const double r = ReductionOf(gain);
  StoreShared(total_.power, r * r);
  if (r > LoadShared(total_.maximum)) StoreShared(total_.maximum, r);
  return r;
}

void ZDynamicsGainSource::ProcessBlock(const float* const* data, int32_t count, int32_t channels) {
  channels = std::min(channels, ChannelCount());
  double smallest = kNoReduction;
  for (int32_t c = 0; c < channels; ++c) {
    const double g = ChannelPeak(c, data != nullptr ? data[c] : nullptr, count);
    UpdateChannel(c, g, count);
    // The first channel replaces the starting value; with no channels it stays 1, and the total
    // shows no reduction.
    if (c == 0 || g < smallest) smallest = g;
  }
  UpdateTotal(smallest);
}
