/*
 * Builds an envelope generator's parameters and finds them by a flat index. Small factories supply
 * a new value part for each parameter, the constructor moves them into members of different types,
 * and At lays one common order over those members. The constructor itself relies on that order to
 * commit the starting values before it binds the owner.
 */
#include "params/ZADSRParameterGroup.h"

#include <cmath>
#include <memory>

#include "modulation/ZNotifyingOwner.h"
#include "params/ZLogHertzValue.h"
#include "params/ZUnitValues.h"

namespace {

std::unique_ptr<ZNumericValue> AdsrTimeValue() {
  return std::make_unique<ZQuarticTimeValue>(ZValueReference(0.0), 0.0, 1.0);
}
std::unique_ptr<ZNumericValue> AdsrLevelValue() {
  return std::make_unique<ZAmplitudeValue>(ZValueReference(1.0), 0.0, 1.0);
}
std::unique_ptr<ZNumericValue> AdsrAmountValue() {
  return std::make_unique<ZPercentValue>(ZValueReference(0.0), 0.0, 1.0);
}
// Value and limits are log10 of the frequency: 440 Hz is held as about 2.643, between 1.301 and
// 4.301.
std::unique_ptr<ZNumericValue> AdsrFrequencyValue() {
  return std::make_unique<ZLogHertzValue>(ZValueReference(std::log10(440.0)), std::log10(20.0), std::log10(20000.0));
}

}  // namespace

// The initialisers match the counts in the class one for one, so a changed count needs the same
// change here. The owner is held by reference and must outlive the group.
ZADSRParameterGroup::ZADSRParameterGroup(ZNotifyingOwner& owner)
    : owner_(owner),
      times_{ZNotifyingTimeParameter(AdsrTimeValue()), ZNotifyingTimeParameter(AdsrTimeValue()),
             ZNotifyingTimeParameter(AdsrTimeValue()), ZNotifyingTimeParameter(AdsrTimeValue()),
             ZNotifyingTimeParameter(AdsrTimeValue()), ZNotifyingTimeParameter(AdsrTimeValue())},
      levels_{ZNotifyingAmplitudeParameter(AdsrLevelValue()), ZNotifyingAmplitudeParameter(AdsrLevelValue())},
      amounts_{ZNotifyingPercentParameter(AdsrAmountValue()), ZNotifyingPercentParameter(AdsrAmountValue()),
               ZNotifyingPercentParameter(AdsrAmountValue()), ZNotifyingPercentParameter(AdsrAmountValue()),
               ZNotifyingPercentParameter(AdsrAmountValue())},
      frequency_(AdsrFrequencyValue()),
      further_{ZNotifyingPercentParameter(AdsrAmountValue()), ZNotifyingPercentParameter(AdsrAmountValue()),
               ZNotifyingPercentParameter(AdsrAmountValue()), ZNotifyingPercentParameter(AdsrAmountValue()),
               ZNotifyingPercentParameter(AdsrAmountValue()), ZNotifyingPercentParameter(AdsrAmountValue()),
               ZNotifyingPercentParameter(AdsrAmountValue())} {
  // The processing values start at the values; then the owner is bound,
  // so that building the group tells it nothing.
  for (int32_t i = 0; i < kCount; ++i) At(i)->CommitValue();
  for (auto& p : times_) p.BindNotifyingOwner(&owner_);
  for (auto& p : levels_) p.BindNotifyingOwner(&owner_);
  for (auto& p : amounts_) p.BindNotifyingOwner(&owner_);
  frequency_.BindNotifyingOwner(&owner_);
  for (auto& p : further_) p.BindNotifyingOwner(&owner_);
}

// Each failed test takes that member's count off i, which leaves the index within the next member.
// For 14: less 6 is 8, less 2 is 6, less 5 is 1, so further_[0]; 13 ends at 0, the frequency. The
// range test up front keeps the last index at 6.
ZPercentParameter* ZADSRParameterGroup::At(int32_t i) {
  if (i < 0 || i >= kCount) return nullptr;
  if (i < kTimeCount) return &times_[static_cast<size_t>(i)];
  i -= kTimeCount;
  if (i < kLevelCount) return &levels_[static_cast<size_t>(i)];
  i -= kLevelCount;
  if (i < kAmountCount) return &amounts_[static_cast<size_t>(i)];
  i -= kAmountCount;
  if (i == 0) return &frequency_;
  return &further_[static_cast<size_t>(i - 1)];
}
