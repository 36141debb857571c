// The 21 parameters of an ADSR envelope generator, bound to the envelope
// generator as their notifying owner: a processing move marks the owner
// changed, a commit hands its staged settings over.
//
//   Time(0 .. 5)          quartic times 0..1 at 0
//   Level(0 .. 1)         amplitude factors 0..1 at 1 ("0.00 dB")
//   Amount(0 .. 4)        percentages 0..1 at 0
//   Frequency()           log10 Hz over 20 Hz .. 20 kHz at 440 Hz
//   FurtherAmount(0 .. 6) the block of seven percentages 0..1 at 0
//   At(0 .. 20)           all of them in that order
//
// Each has increments of 1/4000 and 1/400 of its range (0.00025 and
// 0.0025; the frequency's 0.00075 and 0.0075), its own storage and its
// processing value at its value. Members are destroyed in reverse order:
// the block of seven first, last element first.
//
// Options: bit 0 (kOptional: the optional parameters are registered) set,
// bit 1 (kFurtherBlock: the block of seven is registered) clear at
// construction. The modulator that embeds the group sets its back pointer
// and name and fills RegisterParameters.
#pragma once

#include <array>
#include <cstdint>

#include "core/ZString.h"
#include "params/ZNotifyingParameters.h"

class ZNotifyingOwner;
class ZParameterHost;

class ZADSRParameterGroup {
 public:
  static constexpr int32_t kTimeCount = 6;
  static constexpr int32_t kLevelCount = 2;
  static constexpr int32_t kAmountCount = 5;
  static constexpr int32_t kFurtherCount = 7;
  static constexpr int32_t kCount = kTimeCount + kLevelCount + kAmountCount + 1 + kFurtherCount;
  enum Option : uint8_t { kOptional = 0x01, kFurtherBlock = 0x02 };

  explicit ZADSRParameterGroup(ZNotifyingOwner& owner);
  virtual ~ZADSRParameterGroup() = default;
  ZADSRParameterGroup(const ZADSRParameterGroup&) = delete;
  ZADSRParameterGroup& operator=(const ZADSRParameterGroup&) = delete;

  // Registers the parameters in the plug-in under Name() as prefix, the
  // optional ones by the option byte.
  virtual void RegisterParameters(ZParameterHost& plugin) = 0;

  ZNotifyingTimeParameter& Time(int32_t i) { return times_[static_cast<size_t>(i)]; }
  ZNotifyingAmplitudeParameter& Level(int32_t i) { return levels_[static_cast<size_t>(i)]; }
  ZNotifyingPercentParameter& Amount(int32_t i) { return amounts_[static_cast<size_t>(i)]; }
  ZNotifyingLogFrequencyParameter& Frequency() { return frequency_; }
  ZNotifyingPercentParameter& FurtherAmount(int32_t i) { return further_[static_cast<size_t>(i)]; }
  // The i-th parameter in the order above; null outside 0 .. 20.
  ZPercentParameter* At(int32_t i);

  ZNotifyingOwner& Owner() const { return owner_; }
  void* Modulator() const { return modulator_; }
  void SetModulator(void* modulator) { modulator_ = modulator; }
  const ZString& Name() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  uint8_t Options() const { return options_; }
  void SetOptions(uint8_t options) { options_ = options; }

 private:
  ZNotifyingOwner& owner_;
  void* modulator_ = nullptr;
  ZString name_;
  uint8_t options_ = kOptional;
  std::array<ZNotifyingTimeParameter, kTimeCount> times_;
  std::array<ZNotifyingAmplitudeParameter, kLevelCount> levels_;
  std::array<ZNotifyingPercentParameter, kAmountCount> amounts_;
  ZNotifyingLogFrequencyParameter frequency_;
  std::array<ZNotifyingPercentParameter, kFurtherCount> further_;
};
