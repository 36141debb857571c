// Continuous kinds whose texts are their value part's format pattern.
//
//   ZFormattedParameter  texts and parsing are the value part's (its pattern)
//   ZDecibelParameter    a value in dB with the pattern "{+0.2} dB"
//       ApplyFactor(f)   value + 20 log10 f, limited to max, then min; the
//                        processing value follows at once; f must be above 0
//                        (else nothing changes and the result is false)
//       GetBlockRamp     the mirror's and the processing value's amplitudes
//                        (10^(dB/20)) times scale: start and per-sample step;
//                        the mirror moves to the processing value
//   ZSignedParameter     "0" when |plain(n)| < 1e-10, else the value part's
//                        text (built over ZSignedValue)
//   ZZeroTextParameter   the value part's zero text at n <= 1e-10, else its
//                        pattern text (built over a zero-text value type; a
//                        value part without one shows the pattern text
//                        everywhere)
//
// GetBlockRamp runs on the audio thread: a few compares and stores while the
// value rests (the amplitude of the last value seen is kept), one
// exponential per block that moves it.
#pragma once

#include <memory>

#include "params/ZPercentParameter.h"

class ZZeroTextHolder;

class ZFormattedParameter : public ZPercentParameter {
 public:
  ZFormattedParameter() = default;
  explicit ZFormattedParameter(std::unique_ptr<ZNumericValue> value) : ZPercentParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override { return part_->GetNormalizedText(n); }
  double ParseNormalized(const ZString& text) const override { return part_->ParseNormalized(text); }
};

class ZDecibelParameter : public ZFormattedParameter {
 public:
  // Range 0..1 dB at 0; definers set the range.
  ZDecibelParameter();
  explicit ZDecibelParameter(std::unique_ptr<ZNumericValue> value) : ZFormattedParameter(std::move(value)) {}

  bool ApplyFactor(double factor) override;
  bool GetBlockRamp(int32_t count, double* start, double* step, double scale) override;

 private:
  // 10^(dB/20) of dB, from the one-value cache (audio thread only).
  double AmplitudeOf(double dB);

  double cachedDecibels_ = 0.0;
  double cachedAmplitude_ = 1.0;
};

class ZSignedParameter : public ZFormattedParameter {
 public:
  ZSignedParameter();
  explicit ZSignedParameter(std::unique_ptr<ZNumericValue> value) : ZFormattedParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
};

class ZZeroTextParameter : public ZFormattedParameter {
 public:
  // Over a ZZeroTextTempoValue without zero text.
  ZZeroTextParameter();
  // The value part must carry a zero text (ZZeroTextHolder).
  explicit ZZeroTextParameter(std::unique_ptr<ZNumericValue> value);

  ZString GetNormalizedText(double n) const override;

 private:
  const ZZeroTextHolder* zero_;
};
