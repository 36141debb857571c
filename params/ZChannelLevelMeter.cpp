/*
 * Turns each audio block into one peak per channel, stores the squares in per-channel followers,
 * and passes the largest peak on as the meter's total. Setup must have sized the followers before
 * a block can reach them, since ProcessBlock handles no more channels than there are followers.
 * The readers take the square root of the stored power, so levels come out as magnitudes again.
 */
#include "params/ZChannelLevelMeter.h"

#include <cmath>
#include <new>

#include "gui/ZTimeGraph.h"
#include "core/ZSharedValue.h"
#include "platform/vector/ZVectorStats.h"

ZChannelLevelMeter::~ZChannelLevelMeter() = default;

void ZChannelLevelMeter::Setup(int32_t channels, double sampleRate) {
  BusyHold hold(*this);
  ZLevelMeter::Setup(channels, sampleRate);
  const int32_t old = followers_.Count();
  followers_.SetCount(ChannelCount());
  // Only slots beyond the old count are constructed, so followers that already existed keep their
  // levels; the next loop then gives old and new ones the current decay and hold length.
  for (int32_t i = old; i < followers_.Count(); ++i) ::new (static_cast<void*>(&followers_[i])) ZLevelFollower();
  for (ZLevelFollower& follower : followers_) follower.SetUp(Decay(), HoldLength());
}

void ZChannelLevelMeter::Reset() {
  ZLevelMeter::Reset();
  for (ZLevelFollower& follower : followers_) follower.Reset(FloorValue());
}

double ZChannelLevelMeter::HoldLevel() const {
  double hold = 0.0;
  for (int32_t i = 0; i < followers_.Count(); ++i) {
    const double h = ChannelHold(i);
    if (h > hold) hold = h;
  }
  return hold;
}

double ZChannelLevelMeter::ChannelLevel(int32_t channel) const {
  return HasFollower(channel) ? std::sqrt(LoadShared(followers_[channel].power)) : -1.0;
}

double ZChannelLevelMeter::ChannelHold(int32_t channel) const {
  return HasFollower(channel) ? LoadShared(followers_[channel].hold) : -1.0;
}

double ZChannelLevelMeter::ChannelMaximum(int32_t channel) const {
  return HasFollower(channel) ? LoadShared(followers_[channel].maximum) : -1.0;
}

void ZChannelLevelMeter::ProcessBlock(const float* const* data, int32_t count, int32_t channels) {
  if (channels > followers_.Count()) channels = followers_.Count();
  double largest = 0.0;
  for (int32_t i = 0; i < channels; ++i) {
    const double peak = ChannelPeak(i, data != nullptr ? data[i] : nullptr, count);
    UpdateChannel(i, peak, count);
    // The first channel replaces the starting 0 whatever its peak is, so a total of 0 from that
    // start remains only when no channel is processed.
    if (i == 0 || peak > largest) largest = peak;
  }
  SetTotal(largest, count);
}

double ZChannelLevelMeter::ChannelPeak(int32_t /*channel*/, const float* samples, int32_t count) const {
  if (samples == nullptr) return FloorValue();
  if (count <= 0) return 0.0;
  return zvec::MaxAbs(samples, count);
}

void ZChannelLevelMeter::UpdateChannel(int32_t channel, double peak, int32_t /*count*/) {
  StoreShared(followers_[channel].power, peak * peak);
  if (peak > LoadShared(total_.maximum)) StoreShared(total_.maximum, peak);
}

void ZChannelLevelMeter::HoldAndRelease(int32_t channel, double peak, int32_t count) {
  ZLevelFollower& f = followers_[channel];
  if (peak > LoadShared(f.maximum)) StoreShared(f.maximum, peak);
  // The stored power fades by the whole block at once. With power 1.0, a block decay of 0.5 and a
  // peak of 0.6, 0.36 loses to 0.5 and the level reads about 0.707.
  const double released = LoadShared(f.power) * DecayPower(f.decay, count);
  StoreShared(f.power, peak * peak > released ? peak * peak : released);
  const int32_t counter = LoadShared(f.holdCounter) + count;
  // An expired hold takes the current peak even if it is lower. With a hold length of 1000, blocks
  // of 480 count 480, 960, then 1440, so the third block replaces it.
  if (peak > LoadShared(f.hold) || counter >= f.holdLength) {
    StoreShared(f.hold, peak);
    StoreShared(f.holdCounter, 0);
  } else {
    StoreShared(f.holdCounter, counter);
  }
}

// ln(x) * 20 / ln(10) / 80: 0 dB gives 1, -80 dB gives 0.
double ZDecibelLevelMeter::ToDisplay(double value) const {
  // A value of 0.1 (-20 dB) gives 0.75. Nothing is clamped here, so values above 1 give more than
  // 1.
  return std::log(value > 1e-20 ? value : 1e-20) * 0.10857362047581297 + 1.0;
}

// (F - 20 log10 x) / F for the graph's floor F in decibels.
double ZDecibelLevelMeter::ToHistory(double value) const {
  const double floorDb = Owner() != nullptr ? Owner()->FloorDb() : ZTimeGraph::kDefaultFloorDb;
  // With a floor of -40, a value of 0.1 gives (20 - 40) / -40 = 0.5.
  return (std::log(value > 1e-20 ? value : 1e-20) * -8.685889638065037 + floorDb) / floorDb;
}
