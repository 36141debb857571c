#include "params/ZFrequencyOffParameters.h"

#include <cmath>

#include "core/ZSharedValue.h"
#include "core/ZValueText.h"

void ZExponentialFrequencyParameter::SetProcessingNormalized(double n) {
  const ZLogValue& v = Log();
  // Read without a lock on the other side, as the base class stores it.
  StoreShared(*processing_, std::exp(v.LogMin() + (v.LogMax() - v.LogMin()) * n));
  MarkProcessingChanged();
  NotifyHostValueChanged();
}

double ZExponentialFrequencyParameter::GetProcessingNormalized() const {
  const ZLogValue& v = Log();
  return (std::log(*processing_) - v.LogMin()) / (v.LogMax() - v.LogMin());
}

double ZExponentialFrequencyParameter::GetDefaultNormalized() const {
  const ZLogValue& v = Log();
  return (std::log(v.Default()) - v.LogMin()) / (v.LogMax() - v.LogMin());
}

double ZExponentialFrequencyParameter::ParseNormalized(const ZString& text) const {
  return Log().ParseFrequencyPosition(text);
}

// The processing value shares the value part's layout here, so the
// continuous init serves as it is; the logarithms follow every range change
// of the value part already.
void ZExponentialFrequencyParameter::InitContinuousLog(ZParameterHost* owner, const ZString& name, const ZString& id,
                                                       const ZString& help) {
  InitContinuous(owner, name, id, help);
}

ZFrequencyOffLowParameter::ZFrequencyOffLowParameter()
    : ZFrequencyOffLowParameter(std::make_unique<ZLogOffLowValue>(20.0, 20000.0, 20.0)) {}

ZString ZFrequencyOffLowParameter::GetNormalizedText(double n) const {
  if (n > 1e-10) return FormatFrequency(part_->FromNormalized(n));
  return static_cast<const ZLogOffLowValue&>(*part_).OffText();
}

ZFrequencyOffHighParameter::ZFrequencyOffHighParameter()
    : ZFrequencyOffHighParameter(std::make_unique<ZLogOffHighValue>(20.0, 20000.0, 20000.0)) {}

ZString ZFrequencyOffHighParameter::GetNormalizedText(double n) const {
  if (n + 1e-10 >= 1.0) return static_cast<const ZLogOffHighValue&>(*part_).OffText();
  return FormatFrequency(part_->FromNormalized(n));
}

double ZLogStoredForm(double x) { return std::log10(x); }

double ZLogFromStoredForm(double s, double min, double max) {
  const double a = std::exp(s * 2.302585092994046);
  if (a < min + 0.0001) return min;
  if (a > max - 0.0001) return max;
  return a;
}
