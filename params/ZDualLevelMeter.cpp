/*
 * Runs two totals side by side, each kept as a power and read back as its square root. The second
 * one answers HoldLevel and has its own history ring, written once per finished block after the
 * base has done its part. The range meter feeds the pair with the smallest and largest magnitude
 * that the block's samples span.
 */
#include "params/ZDualLevelMeter.h"

#include <cmath>

#include "core/ZSharedValue.h"
#include "platform/vector/ZVectorStats.h"

ZDualLevelMeter::ZDualLevelMeter() { AddRing(second_.history); }

ZDualLevelMeter::~ZDualLevelMeter() = default;

void ZDualLevelMeter::Setup(int32_t channels, double sampleRate) {
  BusyHold hold(*this);
  ZLevelMeter::Setup(channels, sampleRate);
  second_.SetUp(Decay(), HoldLength());
}

void ZDualLevelMeter::Reset() {
  ZLevelMeter::Reset();
  second_.Reset(FloorValue());
}

double ZDualLevelMeter::HoldLevel() const { return std::sqrt(LoadShared(second_.power)); }

void ZDualLevelMeter::CopyHistoryOf(int32_t which, ZAlignedArray<float>& array, int32_t& start) {
  if (which == 0) {
    CopyHistory(array, start);
  } else {
    CopyRing(second_.history, array, start);
  }
}

void ZDualLevelMeter::SetTotal(double x, int32_t /*count*/) { StoreShared(total_.power, x * x); }

void ZDualLevelMeter::SetSecondTotal(double x) { StoreShared(second_.power, x * x); }

void ZDualLevelMeter::SetMaximum(double x) { StoreShared(total_.maximum, x); }

void ZDualLevelMeter::FinishBlock() {
  ZLevelMeter::FinishBlock();
  second_.history.Write(static_cast<float>(ToHistory(HoldLevel())));
}

void ZLevelRangeMeter::ProcessBlock(const float* const* data, int32_t count, int32_t channels) {
  float lo = 0.0f;
  float hi = 0.0f;
  if (data != nullptr && count > 0) {
    bool first = true;
    for (int32_t c = 0; c < channels && c < ChannelCount(); ++c) {
      if (data[c] == nullptr) continue;
      float channelLo, channelHi;
      zvec::MinMax(data[c], count, &channelLo, &channelHi);
      // Without the first flag the starting zeros would count as samples, and a block lying
      // between 0.2 and 0.6 would report 0 as its minimum.
      if (first || channelLo < lo) lo = channelLo;
      if (first || channelHi > hi) hi = channelHi;
      first = false;
    }
  }
  SetRange(lo, hi, count);
}

void ZLevelRangeMeter::SetRange(double smallest, double largest, int32_t count) {
  double lower, upper;
  // Converts a signed range to magnitudes. A range of -0.8 to 0.5 crosses zero and gives 0 and
  // 0.8; 0.2 to 0.6 stays as it is; -0.9 to -0.3 swaps ends and gives 0.3 and 0.9.
  if (largest >= 0.0) {
    lower = smallest > 0.0 ? smallest : 0.0;
    upper = largest > -smallest ? largest : -smallest;
  } else {
    lower = -largest;
    upper = -smallest;
  }
  SetTotal(lower, count);
  SetSecondTotal(upper);
}
