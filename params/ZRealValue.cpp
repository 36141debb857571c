/*
 * Holds one floating-point number with its range and converts it between plain, normalized and
 * text form. Setters store the raw number first and then call the virtual Clamp, so a derived kind
 * can add its grid to every such write. Normalized positions pass through the curve inverse on the
 * way in and the curve on the way out. A change of range goes through OnRangeChanged, which limits
 * the number again and derives the increments from the new width.
 */
#include "params/ZRealValue.h"

#include <cmath>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZTextScanner.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "settings/ZSettingsNode.h"
#include "system/ZCharFilters.h"

namespace {

// Serves by its address alone. Both widths return the same one, so it does not tell double from
// float.
const char kRealTypeInfo = 0;

// A definition key read as a number; damaged values (not finite) are left out.
bool ReadDefinitionNumber(const ZDataNode& node, const char* key, double& out) {
  // GetAttribute takes no key and reads the attribute this call has just found, so the two must
  // stay together.
  if (!node.HasAttribute(ZHashedName(key))) return false;
  const double v = node.GetAttribute().GetDouble();
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

template <typename T>
ZRealValue<T>::ZRealValue(const char* format) : value_(&storage_), format_(format) {}

template <typename T>
ZRealValue<T>::ZRealValue(T* external, const char* format) : value_(external), format_(format) {}

template <typename T>
ZString ZRealValue<T>::GetFullText() const {
  return FormatDouble(Value(), 10);
}

template <typename T>
void ZRealValue<T>::SetFromText(const ZString& text) {
  const double v = text.ToDouble();
  if (std::isnan(v)) return;
  StoreShared(*value_, static_cast<T>(v));
  Clamp();
}

template <typename T>
bool ZRealValue<T>::ResetToDefault() {
  changed_ = true;
  const T old = Value();
  StoreShared(*value_, default_);
  Clamp();
  // Compared after the clamp: with range 0..1, default 2 and value 1, the reset ends at 1 again
  // and reports no move.
  return Value() != old;
}

template <typename T>
bool ZRealValue<T>::IsDefault() const {
  return std::fabs(static_cast<double>(Value()) - static_cast<double>(default_)) < 1e-10;
}

template <typename T>
void ZRealValue<T>::Store(const ZStoreContext& context) {
  // The clamp comes after the base call so that whatever number that call leaves is held to the
  // range.
  ZValueBase::Store(context);
  Clamp();
}

template <typename T>
void ZRealValue<T>::LoadDefinition(const ZDataNode& node) {
  LoadId(node);
  double x = 0.0;
  if (ReadDefinitionNumber(node, "min", x)) min_ = static_cast<T>(x);
  if (ReadDefinitionNumber(node, "max", x)) max_ = static_cast<T>(x);
  // Without a "default" key the "value" number also becomes the default. With default 0.5 and
  // value 0.3, the number is 0.3 and a reset returns to 0.5.
  const bool hasDefault = ReadDefinitionNumber(node, "default", x);
  if (hasDefault) {
    default_ = static_cast<T>(x);
    StoreShared(*value_, default_);
    changed_ = true;
  }
  if (ReadDefinitionNumber(node, "value", x)) {
    StoreShared(*value_, static_cast<T>(x));
    if (!hasDefault) default_ = static_cast<T>(x);
  }
  // "inc" and "maxinc" would be recomputed from the range below anyway.
  if (node.HasAttribute(ZHashedName("format"))) format_ = ZTinyString(node.GetAttribute().GetString());
  // Last, because the numbers above were stored unchecked while the limits could still change. The
  // call is virtual, so a derived kind's increments are redone here too.
  OnRangeChanged();
}

template <typename T>
const void* ZRealValue<T>::GetTypeInfo() const {
  return &kRealTypeInfo;
}

template <typename T>
ZString ZRealValue<T>::FormatValue(double v) const {
  if (!format_.IsEmpty()) {
    try {
      ZFormatter formatter{ZString(format_)};
      formatter.AddDouble(v);
      return formatter.Result();
    } catch (const ZException&) {
      // A damaged definition's pattern: the plain number instead.
    }
  }
  return FormatDouble(v, 4);
}

template <typename T>
bool ZRealValue<T>::ParseText(const ZString& text, double& out) const {
  double v = 0.0;
  if (format_.IsEmpty()) {
    v = text.ToDouble();
  } else {
    try {
      ZTextScanner scanner(ZString(format_), text);
      if (scanner.FieldCount() != 1) return false;
      scanner.GetDouble(v);
    } catch (const ZException&) {
      return false;
    }
  }
  // Only not-a-number is refused and out stays untouched. Numbers outside the range pass, since
  // SetValue limits them afterwards.
  if (std::isnan(v)) return false;
  out = v;
  return true;
}

template <typename T>
bool ZRealValue<T>::SetValue(T v) {
  changed_ = true;
  const T old = Value();
  StoreShared(*value_, v);
  Clamp();
  // The result tells whether the number differs after clamping: at 1 in a range 0..1, setting 3
  // returns false although the changed flag is set.
  return Value() != old;
}

template <typename T>
bool ZRealValue<T>::SetFromTextChecked(const ZString& text) {
  double v = 0.0;
  if (!ParseText(text, v)) return false;
  return SetValue(static_cast<T>(v));
}

template <typename T>
void ZRealValue<T>::Clamp() {
  const T v = Value();
  // The qualified name bypasses a derived Clamped, so only the range is applied here. Derived
  // kinds snap to their grid in their own Clamp before calling this one.
  const T clamped = ZRealValue<T>::Clamped(v);
  // Not a number stays as it is, unmarked, as no comparison moves it.
  if (v > max_ || v < min_) {
    StoreShared(*value_, clamped);
    changed_ = true;
  }
}

template <typename T>
T ZRealValue<T>::Clamped(T v) const {
  // The order matters if the limits are crossed: with min 2 and max 1, 1.5 becomes 1 and then 2,
  // so the minimum wins.
  if (v > max_) v = max_;
  if (v < min_) v = min_;
  return v;
}

template <typename T>
bool ZRealValue<T>::StepCoarse(int32_t count, int32_t shift) {
  // Each shift doubles the fine increment up to the coarse one: from 0.00025, shift 3 gives 0.002,
  // while shift 4 would give 0.004 and is cut to 0.0025.
  const double step = std::fmin(std::ldexp(static_cast<double>(inc_), shift), static_cast<double>(maxinc_));
  return SetValue(static_cast<T>(Value() + count * step));
}

template <typename T>
bool ZRealValue<T>::StepFine(int32_t count) {
  return SetValue(static_cast<T>(Value() + count * static_cast<double>(inc_)));
}

template <typename T>
double ZRealValue<T>::ToNormalized(double v) const {
  return CurveInverse(Clamp01((v - min_) / (static_cast<double>(max_) - min_)));
}

template <typename T>
double ZRealValue<T>::GetNormalized() const {
  // Equal limits would make ToNormalized divide zero by zero.
  return max_ == min_ ? 0.0 : ToNormalized(Value());
}

template <typename T>
double ZRealValue<T>::GetNormalizedStepped() const {
  const double n = GetNormalized();
  // Below 2 steps there is no grid, and 1 step would divide by zero. With 5 steps, 0.4 becomes
  // 1.6, rounds to 2 and returns 0.5.
  if (steps_ < 2) return n;
  // The processor's default rounding: ties go to the even position.
  return std::nearbyint(n * (steps_ - 1)) / (steps_ - 1);
}

template <typename T>
bool ZRealValue<T>::SetNormalized(double n) {
  return SetValue(static_cast<T>(FromNormalized(n)));
}

template <typename T>
double ZRealValue<T>::ParseNormalized(const ZString& text) const {
  double v = 0.0;
  if (!ParseText(text, v)) return 0.0;
  return ToNormalized(v);
}

template <typename T>
void ZRealValue<T>::OnRangeChanged() {
  Clamp();
  // A range 0..100 gives 0.025 and 0.25. An empty or inverted range falls back to 1 and 10, so
  // stepping never gets a zero or negative increment.
  const T inc = static_cast<T>((max_ - min_) * static_cast<T>(0.00025));
  inc_ = inc > 0 ? inc : static_cast<T>(1);
  maxinc_ = static_cast<T>(10 * inc_);
}

template <typename T>
void ZRealValue<T>::SetMin(T v) {
  min_ = v;
  OnRangeChanged();
}

template <typename T>
void ZRealValue<T>::SetMax(T v) {
  max_ = v;
  OnRangeChanged();
}

template <typename T>
void ZRealValue<T>::SetRange(T min, T max) {
  min_ = min;
  max_ = max;
  OnRangeChanged();
}

template <typename T>
double ZRealValue<T>::FromNormalized(double n) const {
  // The cast rounds to the stored width, so a float kind reports the number it would really hold.
  return static_cast<T>(min_ + (max_ - min_) * Curve(n));
}

// One pass of the curve and one scale-and-offset kernel; no allocation.
template <typename T>
void ZRealValue<T>::FromNormalizedArray(double* values, int32_t count) const {
  CurveArray(values, count);
  const double factor = static_cast<double>(max_) - min_;
  const double offset = min_;
  zkernel::ScaleOffsetDouble(values, values, count, factor, offset);
}

template <typename T>
void ZRealValue<T>::FromNormalizedArrayFloat(float* values, int32_t count) const {
  CurveArrayFloat(values, count);
  const float factor = static_cast<float>(max_ - min_);
  const float offset = static_cast<float>(min_);
  zkernel::ScaleAndOffset(values, values, count, factor, offset);
}

template <typename T>
const ZCharacterFilter& ZRealValue<T>::GetInputFilter() const {
  return ZNumberFilter();
}

// The bodies are visible only here, so another width needs its own line here and in the header.
template class ZRealValue<double>;
template class ZRealValue<float>;
