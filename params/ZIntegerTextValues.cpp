/*
 * Overrides how integer values are shown and typed: a text in place of the minimum, or numbers
 * shifted by one while the stored value stays as it is.
 */
#include "params/ZIntegerTextValues.h"

#include <cmath>

ZString ZMinTextIntegerValue::GetText() const {
  if (Value() <= min_) return minText_;
  return ZIntegerValue::GetText();
}

ZString ZMinTextIntegerValue::GetNormalizedText(double n) const {
  if (n <= 1e-10) return minText_;
  return ZIntegerValue::GetNormalizedText(n);
}

ZString ZOneBasedIntegerValue::FormatWhole(int64_t v) const { return ZIntegerValue::FormatWhole(v + 1); }

bool ZOneBasedIntegerValue::SetFromTextChecked(const ZString& text) {
  // Typed 1 becomes 0; text without digits reads as 0 and so passes -1 to SetValue.
  return SetValue(ZReadLeadingInteger(text) - 1);
}

ZString ZOneBasedIntegerValue::GetNormalizedText(double n) const {
  // In 0..7, 0.5 gives 3.5, which rounds to 4 and is shown as 5 because FormatWhole adds the one.
  const double v = std::nearbyint(min_ + (static_cast<double>(max_) - min_) * n);
  return FormatWhole(static_cast<int64_t>(v));
}

double ZOneBasedIntegerValue::ParseNormalized(const ZString& text) const {
  return ToNormalized(static_cast<double>(ZReadLeadingInteger(text) - 1));
}

namespace {

class ZSignedIntegerValue : public ZIntegerValue {
 public:
  ZSignedIntegerValue() {
    storage_ = 0;
    default_ = 0;
    changed_ = true;
    format_ = ZTinyString("{+0}");
    SetRange(0, 1);
  }
};

}  // namespace

std::unique_ptr<ZIntegerValue> ConstructSignedIntegerValue() { return std::make_unique<ZSignedIntegerValue>(); }
