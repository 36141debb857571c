/*
 * Keeps a whole number inside a range and converts it to and from text, steps and normalized
 * positions. Edits by typed text, step or position all end in SetValue, which sets the changed
 * flag, saturates, clamps and reports a move. Stepping uses increments that OnRangeChanged derives
 * from min_ and max_, so a change of range has to end there. SetValue takes 64 bits and Saturate
 * narrows them, so a number too large for the stored width caps instead of wrapping.
 */
#include "params/ZWholeValue.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZTextScanner.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "settings/ZSettingsNode.h"
#include "system/ZCharFilters.h"

namespace {

// Only the address matters: it identifies the family, and every width shares it.
const char kWholeTypeInfo = 0;

// Caps at the limits of X: 40000 becomes 32767 as int16_t, -5 becomes 0 as uint8_t. For bool, any
// nonzero number is true.
template <typename X>
X Saturate(int64_t v) {
  if constexpr (std::is_same_v<X, bool>) {
    return v != 0;
  } else {
    if (v > std::numeric_limits<X>::max()) return std::numeric_limits<X>::max();
    if (v < std::numeric_limits<X>::min()) return std::numeric_limits<X>::min();
    return static_cast<X>(v);
  }
}

// Converting NaN or an out-of-range double to an integer is undefined, so both are caught before
// the cast. The bound 9.2e18 lies just under 2^63.
int64_t SaturateDouble(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (x <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

}  // namespace

int64_t ZReadLeadingInteger(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) ++i;
  int64_t v = 0;
  for (; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    if (c < u'0' || c > u'9') break;
    // Tested before multiplying, so that v * 10 plus a digit stays within 64 bits.
    if (v < std::numeric_limits<int64_t>::max() / 10) v = v * 10 + (c - u'0');
  }
  return negative ? -v : v;
}

template <typename V, typename R>
ZWholeValue<V, R>::ZWholeValue() : value_(&storage_) {}

template <typename V, typename R>
ZWholeValue<V, R>::ZWholeValue(V* external) : value_(external) {}

template <typename V, typename R>
void ZWholeValue<V, R>::StoreRaw(int64_t v) {
  Put(Saturate<V>(v));
}

template <typename V, typename R>
ZString ZWholeValue<V, R>::GetFullText() const {
  return FormatInteger(static_cast<int64_t>(Value()), 10, 0, u' ');
}

template <typename V, typename R>
int64_t ZWholeValue<V, R>::ReadStoredWhole(const ZString& text) const {
  return ZReadLeadingInteger(text);
}

// Stored text bypasses format_, and the changed flag stays as it was unless Clamp has to move the
// value.
template <typename V, typename R>
void ZWholeValue<V, R>::SetFromText(const ZString& text) {
  StoreRaw(ReadStoredWhole(text));
  Clamp();
}

template <typename V, typename R>
bool ZWholeValue<V, R>::ResetToDefault() {
  changed_ = true;
  const V old = Value();
  Put(default_);
  // The default is not kept inside the range when the range changes, so it is clamped on use.
  Clamp();
  return Value() != old;
}

template <typename V, typename R>
void ZWholeValue<V, R>::Store(const ZStoreContext& context) {
  ZValueBase::Store(context);
  // Whatever the base class leaves in the value is brought back into the range.
  Clamp();
}

template <typename V, typename R>
void ZWholeValue<V, R>::LoadDefinition(const ZDataNode& node) {
  LoadId(node);
  // The 64-bit width reads its numbers whole; the others as 32-bit numbers.
  const auto read = [&node]() -> int64_t {
    if constexpr (sizeof(R) == 8) return node.GetAttribute().GetInt64();
    return node.GetAttribute().GetInt32();
  };
  if (node.HasAttribute(ZHashedName("min"))) min_ = Saturate<R>(read());
  if (node.HasAttribute(ZHashedName("max"))) max_ = Saturate<R>(read());
  const bool hasDefault = node.HasAttribute(ZHashedName("default"));
  if (hasDefault) {
    // Narrowed to the range's width first, then to the value's: with uint8_t over int16_t, 40000
    // becomes 32767 and then 255.
    default_ = Saturate<V>(Saturate<R>(read()));
    Put(default_);
    changed_ = true;
  }
  if (node.HasAttribute(ZHashedName("value"))) {
    Put(Saturate<V>(Saturate<R>(read())));
    // A lone value also serves as the default. With default 3 and value 5 the part starts at 5 and
    // resets to 3.
    if (!hasDefault) default_ = Value();
  }
  if (node.HasAttribute(ZHashedName("format"))) format_ = ZTinyString(node.GetAttribute().GetString());
  // Comes last, since clamping and increments need both ends of the range as loaded.
  OnRangeChanged();
}

template <typename V, typename R>
const void* ZWholeValue<V, R>::GetTypeInfo() const {
  return &kWholeTypeInfo;
}

template <typename V, typename R>
ZString ZWholeValue<V, R>::FormatWhole(int64_t v) const {
  if (!format_.IsEmpty()) {
    try {
      ZFormatter formatter{ZString(format_)};
      formatter.AddInteger(v);
      return formatter.Result();
    } catch (const ZException&) {
      // A damaged definition's pattern: the plain number instead.
    }
  }
  return FormatInteger(v, 10, 0, u' ');
}

// Without a format this cannot fail: text with no leading digits reads as 0. With one, the pattern
// must yield exactly one field.
template <typename V, typename R>
bool ZWholeValue<V, R>::ParseText(const ZString& text, int64_t& out) const {
  if (format_.IsEmpty()) {
    out = ReadWhole(text);
    return true;
  }
  try {
    ZTextScanner scanner(ZString(format_), text);
    if (scanner.FieldCount() != 1) return false;
    out = ReadWhole(scanner.FieldText(0));
    return true;
  } catch (const ZException&) {
    return false;
  }
}

// The flag is set even when nothing moves: at a maximum of 10, setting 15 on a value of 10 returns
// false with the flag raised.
template <typename V, typename R>
bool ZWholeValue<V, R>::SetValue(int64_t v) {
  changed_ = true;
  const V old = Value();
  StoreRaw(v);
  Clamp();
  return Value() != old;
}

template <typename V, typename R>
bool ZWholeValue<V, R>::SetFromTextChecked(const ZString& text) {
  int64_t v = 0;
  if (!ParseText(text, v)) return false;
  return SetValue(v);
}

// The minimum is tested last and so wins if the range is inverted: with max 2 and min 5, a 9 goes
// to 2 and then to 5.
template <typename V, typename R>
void ZWholeValue<V, R>::Clamp() {
  // Compared in 64 bits so that every width, the GUI's 64-bit one included,
  // compares its whole range.
  if (static_cast<int64_t>(Value()) > static_cast<int64_t>(max_)) {
    Put(Saturate<V>(max_));
    changed_ = true;
  }
  if (static_cast<int64_t>(Value()) < static_cast<int64_t>(min_)) {
    Put(Saturate<V>(min_));
    changed_ = true;
  }
}

template <typename V, typename R>
bool ZWholeValue<V, R>::StepCoarse(int32_t count, int32_t shift) {
  // Shifts beyond the width reach the cap anyway.
  const int64_t shifted = shift >= 0 ? (shift < 40 ? int64_t{inc_} << shift : std::numeric_limits<int64_t>::max())
                                     : (shift > -40 ? int64_t{inc_} >> -shift : 0);
  // The cap is ten increments: with inc_ 5 and maxinc_ 50, shift 2 steps by 20, while shift 4
  // would give 80 and steps by 50.
  const int64_t step = shifted < maxinc_ ? shifted : maxinc_;
  return SetValue(static_cast<int64_t>(Value()) + int64_t{count} * step);
}

template <typename V, typename R>
bool ZWholeValue<V, R>::StepFine(int32_t count) {
  if (count == 0) return false;
  // Widened before negating, because the lowest 32-bit count has no positive counterpart. A count
  // of -12 moves three increments down, -3 moves one.
  const int64_t magnitude = count < 0 ? -int64_t{count} : int64_t{count};
  const int64_t steps = magnitude / 4 > 1 ? magnitude / 4 : 1;
  return SetValue(static_cast<int64_t>(Value()) + (count < 0 ? -steps : steps) * inc_);
}

template <typename V, typename R>
double ZWholeValue<V, R>::ToNormalized(double v) const {
  // One end is made double before subtracting, so a range as wide as R cannot overflow.
  return CurveInverse(Clamp01((v - min_) / (static_cast<double>(max_) - min_)));
}

template <typename V, typename R>
double ZWholeValue<V, R>::GetNormalized() const {
  // A range of a single value would divide by zero in ToNormalized, so it sits at position 0.
  return max_ == min_ ? 0.0 : ToNormalized(static_cast<double>(Value()));
}

template <typename V, typename R>
bool ZWholeValue<V, R>::SetNormalized(double n) {
  return SetValue(static_cast<int64_t>(FromNormalized(n)));
}

// Leaves the value itself alone. Numbers outside the range land on its nearer end before the
// inverse curve is applied.
template <typename V, typename R>
double ZWholeValue<V, R>::ParseNormalized(const ZString& text) const {
  int64_t v = 0;
  if (!ParseText(text, v)) return 0.0;
  return ToNormalized(static_cast<double>(v));
}

template <typename V, typename R>
void ZWholeValue<V, R>::OnRangeChanged() {
  Clamp();
  // An increment is 1/4000 of the range, at least 1 so that steps always have a size: 0 to 22000
  // gives 5.5, truncated to 5, and a cap of 50.
  const int64_t inc = SaturateDouble((static_cast<double>(max_) - min_) * 0.00025);
  inc_ = Saturate<R>(inc >= 1 ? inc : 1);
  maxinc_ = Saturate<R>(int64_t{10} * inc_);
}

template <typename V, typename R>
void ZWholeValue<V, R>::SetMin(R v) {
  min_ = v;
  OnRangeChanged();
}

template <typename V, typename R>
void ZWholeValue<V, R>::SetMax(R v) {
  max_ = v;
  OnRangeChanged();
}

// Sets both ends before the single clamp. Going from 0..10 to 20..30 through SetMin first would
// clamp against an inverted range.
template <typename V, typename R>
void ZWholeValue<V, R>::SetRange(R min, R max) {
  min_ = min;
  max_ = max;
  OnRangeChanged();
}

template <typename V, typename R>
double ZWholeValue<V, R>::FromNormalized(double n) const {
  // On a linear 0 to 10 range, 0.34 gives 3.9 and so 3, while 0.36 gives 4.1 and so 4.
  const int64_t offset = SaturateDouble((static_cast<double>(max_) - min_) * Curve(n) + 0.5);
  return static_cast<double>(Saturate<R>(min_ + offset));
}

// Unlike FromNormalized this does not round: 0.34 on a linear 0 to 10 range gives 3.4. The curve
// runs first because it works on positions, not values.
template <typename V, typename R>
void ZWholeValue<V, R>::FromNormalizedArray(double* values, int32_t count) const {
  CurveArray(values, count);
  const double factor = static_cast<double>(max_) - min_;
  const double offset = min_;
  zkernel::ScaleOffsetDouble(values, values, count, factor, offset);
}

template <typename V, typename R>
void ZWholeValue<V, R>::FromNormalizedArrayFloat(float* values, int32_t count) const {
  CurveArrayFloat(values, count);
  const float factor = static_cast<float>(max_ - min_);
  const float offset = static_cast<float>(min_);
  zkernel::ScaleAndOffset(values, values, count, factor, offset);
}

template <typename V, typename R>
const ZCharacterFilter& ZWholeValue<V, R>::GetInputFilter() const {
  return ZIntegerFilter();
}

// The member definitions are visible only here, so another pair of V and R needs its own line to
// link.
template class ZWholeValue<int32_t, int32_t>;
template class ZWholeValue<bool, int8_t>;
template class ZWholeValue<int16_t, int16_t>;
template class ZWholeValue<int64_t, int64_t>;
template class ZWholeValue<uint8_t, int16_t>;
