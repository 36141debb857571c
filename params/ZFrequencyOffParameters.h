// Frequency kinds with an exponential mapping whose end position means
// "Off": the bottom position of the off-low kinds, the top position of the
// off-high kinds. The end keeps its frequency (the minimum or the maximum)
// for processing; only the texts show the value part's off text there, so
// processing that treats the end as switched off compares the position.
//
// With L0 = ln min and L1 = ln max of the value part:
//   SetProcessingNormalized(n)  processing = e^(L0 + (L1 - L0) n); then
//                               NotifyHostValueChanged (audio thread: one
//                               exponential, one event firing)
//   GetProcessingNormalized     (ln processing - L0) / (L1 - L0), unclamped
//   GetDefaultNormalized        (ln default - L0) / (L1 - L0)
//   GetNormalizedText(n)        the off text at the off end (n <= 1e-10, or
//                               n + 1e-10 >= 1), else FormatFrequency
//   ParseNormalized             the position of the typed frequency, clamped
//                               into [0, 1]: typing never selects "Off" unless
//                               the frequency is at or beyond that end
//   InitContinuousLog           the continuous init for these kinds: the
//                               caller has written the range (the value part
//                               keeps its logarithms) and the default; the
//                               init core, not stepped, the three low option
//                               bits cleared, processing value at the default
//
// The stored-log variants keep log10 of the frequency in documents; a stored
// form that lands within 0.0001 Hz of an end loads as exactly that end.
#pragma once

#include <memory>

#include "params/ZLogValue.h"
#include "params/ZPercentParameter.h"

class ZExponentialFrequencyParameter : public ZPercentParameter {
 public:
  void SetProcessingNormalized(double n) override;
  double GetProcessingNormalized() const override;
  double GetDefaultNormalized() const override;
  double ParseNormalized(const ZString& text) const override;
  void InitContinuousLog(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help);

  ZLogValue& Log() { return static_cast<ZLogValue&>(*part_); }
  const ZLogValue& Log() const { return static_cast<const ZLogValue&>(*part_); }

 protected:
  explicit ZExponentialFrequencyParameter(std::unique_ptr<ZLogValue> value) : ZPercentParameter(std::move(value)) {}
};

class ZFrequencyOffLowParameter : public ZExponentialFrequencyParameter {
 public:
  // 20 Hz ("Off") to 20 kHz, at the bottom.
  ZFrequencyOffLowParameter();
  explicit ZFrequencyOffLowParameter(std::unique_ptr<ZLogOffLowValue> value)
      : ZExponentialFrequencyParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  ZLogOffLowValue& OffValue() { return static_cast<ZLogOffLowValue&>(*part_); }
};

class ZFrequencyOffHighParameter : public ZExponentialFrequencyParameter {
 public:
  // 20 Hz to 20 kHz ("Off"), at the top.
  ZFrequencyOffHighParameter();
  explicit ZFrequencyOffHighParameter(std::unique_ptr<ZLogOffHighValue> value)
      : ZExponentialFrequencyParameter(std::move(value)) {}

  ZString GetNormalizedText(double n) const override;
  ZLogOffHighValue& OffValue() { return static_cast<ZLogOffHighValue&>(*part_); }
};

// log10 x, and back: 10^s pinned to an end it lies within 0.0001 of.
double ZLogStoredForm(double x);
double ZLogFromStoredForm(double s, double min, double max);

class ZStoredLogFrequencyOffLowParameter : public ZFrequencyOffLowParameter {
 public:
  using ZFrequencyOffLowParameter::ZFrequencyOffLowParameter;
  double ToStoredForm(double v) const override { return ZLogStoredForm(v); }
  double FromStoredForm(double s) const override { return ZLogFromStoredForm(s, part_->Min(), part_->Max()); }
};

class ZStoredLogFrequencyOffHighParameter : public ZFrequencyOffHighParameter {
 public:
  using ZFrequencyOffHighParameter::ZFrequencyOffHighParameter;
  double ToStoredForm(double v) const override { return ZLogStoredForm(v); }
  double FromStoredForm(double s) const override { return ZLogFromStoredForm(s, part_->Min(), part_->Max()); }
};
