// Continuous kinds that show and read their value with a unit helper. In
// the texts plain(n) is the value part's FromNormalized(n); typed numbers
// are read by ZString::ToDouble (a trailing unit is ignored).
//
//   ZAmplitudeParameter        factor; FormatDecibels; typed dB to factor
//   ZRampedAmplitudeParameter  + ApplyFactor(f): value * f, limited to max
//                              then min, processing value at once;
//                              GetBlockRamp: linear from the mirror to the
//                              processing value, times scale
//   ZTimeParameter             seconds; FormatMilliseconds; typed ms
//   ZAutoTimeParameter         + the value part's zero text ("Auto") at
//                              n <= 1e-10 (over ZAutoTimeValue)
//   ZPhaseParameter            fraction of a cycle; degrees; typed degrees
//   ZGainParameter             g = sqrt(amplitude); FormatDecibels(g^2);
//                              typed dB d gives g = 10^(d/40)
//   ZRampedGainParameter       + ApplyFactor(f): sqrt(f) * |value|, limited;
//                              GetBlockRamp over the squares, times scale
//   ZPlainValueParameter       pan position; FormatPanorama; typed percent
//   ZHertzParameter            Hz; FormatFrequency; ParseFrequency
//   ZLogFrequencyParameter     log10 Hz; FormatFrequency(10^plain); typed
//                              frequency f gives the position of log10 f,
//                              0 when f <= 0
//   ZBandWidthParameter        normalized band width n of an equalizer band;
//                              shows 20 - 19.95 n^(1/4); typed w gives
//                              ((20 - w) / 19.95)^4 with the base clamped to
//                              [0, 1] first, so numbers above 20 give 0 and
//                              below 0.05 give 1, as the shown range says
//
// ApplyFactor with a factor that is negative or not a number changes
// nothing and returns false. GetBlockRamp runs on the audio thread: a few
// multiplies and stores, no allocation.
#pragma once

#include <memory>

#include "params/ZPercentParameter.h"

class ZEqBandParameterSet;

class ZAmplitudeParameter : public ZPercentParameter {
 public:
  ZAmplitudeParameter();
  explicit ZAmplitudeParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZRampedAmplitudeParameter : public ZAmplitudeParameter {
 public:
  using ZAmplitudeParameter::ZAmplitudeParameter;

  bool ApplyFactor(double factor) override;
  bool GetBlockRamp(int32_t count, double* start, double* step, double scale) override;
};

class ZTimeParameter : public ZPercentParameter {
 public:
  ZTimeParameter();
  explicit ZTimeParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZAutoTimeParameter : public ZTimeParameter {
 public:
  ZAutoTimeParameter();

  ZString GetNormalizedText(double n) const override;
};

class ZPhaseParameter : public ZPercentParameter {
 public:
  ZPhaseParameter();
  explicit ZPhaseParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZGainParameter : public ZPercentParameter {
 public:
  ZGainParameter();
  explicit ZGainParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZRampedGainParameter : public ZGainParameter {
 public:
  using ZGainParameter::ZGainParameter;

  bool ApplyFactor(double factor) override;
  bool GetBlockRamp(int32_t count, double* start, double* step, double scale) override;
};

class ZPlainValueParameter : public ZPercentParameter {
 public:
  ZPlainValueParameter();
  explicit ZPlainValueParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
};

class ZHertzParameter : public ZPercentParameter {
 public:
  ZHertzParameter();
  explicit ZHertzParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZLogFrequencyParameter : public ZPercentParameter {
 public:
  ZLogFrequencyParameter();
  explicit ZLogFrequencyParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZBandWidthParameter : public ZPercentParameter {
 public:
  ZBandWidthParameter();

  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

  // The equalizer band the parameter belongs to; null until the band sets it.
  ZEqBandParameterSet* Band() const { return band_; }
  void SetBand(ZEqBandParameterSet* band) { band_ = band; }

 private:
  ZEqBandParameterSet* band_ = nullptr;
};
