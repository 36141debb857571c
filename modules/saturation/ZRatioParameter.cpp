/*
 * Turns a ratio into text and back, using one number line for both directions: values from 1 up
 * read "b : 1", and values below 1 read "1 : (2 - b)".
 */
#include "modules/saturation/ZRatioParameter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZFormatter.h"
#include "core/ZTextScanner.h"

namespace {

constexpr double kInfinite = 20.0;

}  // namespace

ZRatioValue::ZRatioValue() : ZNumericValue(0.0, 1.0, 1.0, "{0.2}") {}

// Increments of 1/4000 of the range (1 without a range) and the knob's
// origin at the ratio 1.
void ZRatioValue::OnRangeChanged() {
  ZNumericValue::OnRangeChanged();
  const double span = Max() - Min();
  // A range of 0 to 20 puts the origin at 1 / 20 = 0.05; an empty range gives 0 and avoids a
  // division by zero.
  SetReferencePosition(span > 0.0 ? std::clamp((1.0 - Min()) / span, 0.0, 1.0) : 0.0);
}

ZString ZRatioValue::TextOf(double b) {
  if (std::fabs(b - kInfinite) < 1e-10) return ZString("Infinity");
  if (b + 1e-10 >= 1.0) {
    ZFormatter f(ZString("{0.2} : 1"));
    f.AddDouble(b);
    return f.Result();
  }
  ZFormatter f(ZString("1 : {0.2}"));
  // The value 0.5 is shown as "1 : 1.50", and ParseRatio returns 2 - 1.5 = 0.5.
  f.AddDouble(2.0 - b);
  return f.Result();
}

double ZRatioValue::ParseRatio(const ZString& text) {
  double x = 0.0;
  ZTextScanner scanner(ZString("1 : {0}"), text);
  scanner.GetDouble(x);
  if (scanner.FieldCount() >= 1) return 2.0 - x;
  ZString plain = text;
  // Accepts a decimal comma, so "2,5" reads as 2.5.
  plain.ReplaceChar(u',', u'.');
  return plain.ToDouble();
}

double ZRatioValue::ParseNormalized(const ZString& text) const {
  return ToNormalized(std::clamp(ParseRatio(text), Min(), Max()));
}

void ZRatioValue::SetFromText(const ZString& text) { SetValue(std::clamp(ParseRatio(text), Min(), Max())); }

ZRatioParameter::ZRatioParameter() : ZFormattedParameter(std::make_unique<ZRatioValue>()) {}
