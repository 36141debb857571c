// Variants of four continuous kinds that tell an owner object (the envelope
// generator) about processing-side changes. Bound to the owner after
// construction; without an owner they behave as their base.
//
//   SetProcessingNormalized   as the base, then the owner's changed mark
//   CommitValue               as the base, then the owner's staged settings
//                             become its live settings
//
// Audio thread: the base's cost plus one call into the owner.
#pragma once

#include "modulation/ZNotifyingOwner.h"
#include "params/ZUnitParameters.h"

template <typename Base>
class ZNotifying : public Base {
 public:
  using Base::Base;

  void SetProcessingNormalized(double n) override {
    Base::SetProcessingNormalized(n);
    if (owner_ != nullptr) owner_->MarkChanged();
  }
  void CommitValue() override {
    Base::CommitValue();
    if (owner_ != nullptr) owner_->CommitStagedSettings();
  }

  ZNotifyingOwner* NotifyingOwner() const { return owner_; }
  void BindNotifyingOwner(ZNotifyingOwner* owner) { owner_ = owner; }

 private:
  ZNotifyingOwner* owner_ = nullptr;
};

class ZNotifyingTimeParameter : public ZNotifying<ZTimeParameter> {
 public:
  using ZNotifying<ZTimeParameter>::ZNotifying;
};

class ZNotifyingAmplitudeParameter : public ZNotifying<ZRampedAmplitudeParameter> {
 public:
  using ZNotifying<ZRampedAmplitudeParameter>::ZNotifying;
};

// Default: a percent value part over [0, 1] at 0 on its own storage.
class ZNotifyingPercentParameter : public ZNotifying<ZPercentParameter> {
 public:
  ZNotifyingPercentParameter();
  using ZNotifying<ZPercentParameter>::ZNotifying;
};

class ZNotifyingLogFrequencyParameter : public ZNotifying<ZLogFrequencyParameter> {
 public:
  using ZNotifying<ZLogFrequencyParameter>::ZNotifying;
};
