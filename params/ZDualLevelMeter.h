// The two-ring level meters: a second total follower with its own history.
//
//   ZDualLevelMeter   ring 0 holds the history of the level (the first
//                     total), ring 1 that of the second total (the hold
//                     level). Channel queries give -1; no readouts.
//   ZLevelRangeMeter  per block the smallest and the largest magnitude:
//                     the level is the smallest (0 when the block crosses
//                     zero), the hold level the largest.
#pragma once

#include "params/ZLevelMeter.h"

class ZDualLevelMeter : public ZLevelMeter {
 public:
  ZDualLevelMeter();
  ~ZDualLevelMeter() override;

  void Setup(int32_t channels, double sampleRate) override;
  void Reset() override;
  // The square root of the second power.
  double HoldLevel() const override;
  void CopyHistoryOf(int32_t which, ZAlignedArray<float>& array, int32_t& start) override;
  // Only the first power.
  void SetTotal(double x, int32_t count) override;
  void FinishBlock() override;

  // Second power = x squared.
  virtual void SetSecondTotal(double x);
  // Total maximum = x.
  virtual void SetMaximum(double x);

 private:
  ZLevelFollower second_;
};

class ZLevelRangeMeter : public ZDualLevelMeter {
 public:
  void ProcessBlock(const float* const* data, int32_t count, int32_t channels) override;

  // From the block's smallest and largest sample: lower = max(0, smallest)
  // and upper = max(largest, -smallest) when largest >= 0, else lower =
  // -largest and upper = -smallest; the first total takes lower, the
  // second upper.
  virtual void SetRange(double smallest, double largest, int32_t count);
};
