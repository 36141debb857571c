// The split point between two neighbouring bands of a multiband plug-in:
// a log-frequency parameter (log10 Hz, 20 Hz .. 20 kHz, default 440 Hz)
// that can show its position in another unit while the crossover splits by
// level, stereo position or panorama.
//
//   SetValueType        the unit its texts use; under the parameter's lock,
//                       and only when it differs
//   GetNormalizedText   with a value type: that unit's text of the
//                       position; without: FormatFrequency(10^value)
//   ParseNormalized     with a value type: that unit read back; without:
//                       ParseFrequency, 0 for no positive frequency
//   SetQuietly          value and processing value, both marked changed,
//                       no listener told
//
// Texts and parsing run on the user-interface thread; the crossover set-up
// exchanges the value type from the user-interface or the audio thread,
// which the lock serialises (a few instructions are held under it).
#pragma once

#include <cstdint>

#include "core/ZLock.h"
#include "params/ZUnitParameters.h"

enum class ZBandLimitValueType : int32_t {
  kFrequency = 0,  // none: the frequency itself
  kLevel = 1,      // decibels of the position squared, -80 .. 0 dB
  kPosition = 2,   // percent of the position
  kPanorama = 3,   // pan position of 2 * position - 1
};

class ZBandLimitParameter : public ZLogFrequencyParameter {
 public:
  static constexpr double kMinimum = 1.3010299956639813;  // log10 20
  static constexpr double kMaximum = 4.301029995663981;   // log10 20000
  static constexpr double kDefault = 2.6434526764861874;  // log10 440

  ZBandLimitParameter();

  void SetValueType(ZBandLimitValueType type);
  ZBandLimitValueType ValueType() const { return type_; }

  ZString GetValueText() const override { return GetNormalizedText(GetNormalized()); }
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

  void SetQuietly(double log10Hz) { ApplyScaledValue(log10Hz); }

 private:
  mutable ZCriticalSection lock_;
  ZBandLimitValueType type_ = ZBandLimitValueType::kFrequency;
};
