/*
 * Holds an index into a name table and converts between index, name and a position from 0 to 1.
 * Steps, positions and the reset go through SetIndex, which clamps, whereas SetFromTextChecked and
 * SelectItem store the index as it comes. These writers set the changed flag even when the index
 * stays the same; their result tells whether it moved.
 */
#include "gui/controls/ZEnumValue.h"

#include <cmath>

#include "settings/ZSettingsNode.h"

namespace {

// Its address identifies the type; the value is not used.
const char kEnumTypeInfo = 0;

}  // namespace

ZEnumValue::ZEnumValue(const ZKeywordTable& names, int32_t fallback, int32_t* external)
    : names_(names), fallback_(fallback), value_(external != nullptr ? external : &storage_), default_(fallback) {}

ZString ZEnumValue::NameOf(int32_t index) const {
  return index >= 0 && index < names_.Count() ? ZString(names_.Word(index)) : ZString();
}

const void* ZEnumValue::GetTypeInfo() const { return &kEnumTypeInfo; }

bool ZEnumValue::SetIndex(int32_t index) {
  changed_ = true;
  // Compared after Clamp: with 5 names, going from 4 to 5 ends at 4 again and returns false.
  const int32_t old = *value_;
  *value_ = index;
  Clamp();
  return *value_ != old;
}

void ZEnumValue::SetFromText(const ZString& text) {
  SetFromTextChecked(text);
  Clamp();
}

bool ZEnumValue::SetFromTextChecked(const ZString& text) {
  changed_ = true;
  const int32_t old = *value_;
  *value_ = IndexOf(text);
  return *value_ != old;
}

bool ZEnumValue::ResetToDefault() { return SetIndex(default_); }

void ZEnumValue::Store(const ZStoreContext& context) {
  ZValueBase::Store(context);
  Clamp();
}

void ZEnumValue::LoadDefinition(const ZDataNode& node) {
  LoadId(node);
  // Remembered here because the lookup of "value" below replaces the current attribute.
  const bool hasDefault = node.HasAttribute(ZHashedName("default"));
  if (hasDefault) {
    default_ = IndexOf(node.GetAttribute().GetString());
    *value_ = default_;
    changed_ = true;
  }
  if (node.HasAttribute(ZHashedName("value"))) {
    *value_ = IndexOf(node.GetAttribute().GetString());
    changed_ = true;
    if (!hasDefault) default_ = *value_;
  }
  Clamp();
}

void ZEnumValue::Clamp() {
  if (*value_ < 0) {
    *value_ = 0;
    changed_ = true;
  }
  if (*value_ >= names_.Count()) {
    *value_ = names_.Count() - 1;
    changed_ = true;
  }
}

bool ZEnumValue::StepCoarse(int32_t count, int32_t shift) {
  (void)shift;
  if (count == 0) return false;
  return SetIndex(*value_ + count);
}

bool ZEnumValue::StepFine(int32_t amount) {
  if (amount == 0) return false;
  const int32_t magnitude = amount < 0 ? -amount : amount;
  // An amount of -9 moves the index by -2; 1 to 7 move it by one.
  const int32_t steps = magnitude >= 4 ? magnitude / 4 : 1;
  return SetIndex(*value_ + (amount < 0 ? -steps : steps));
}

double ZEnumValue::GetNormalized() const {
  const int32_t n = names_.Count();
  if (n < 2) return 0.0;
  // Limited here as well, since SelectItem can leave an index outside the table. Index 2 of 5
  // names gives 0.5.
  const int32_t index = *value_ < 0 ? 0 : (*value_ >= n ? n - 1 : *value_);
  return static_cast<double>(index) / (n - 1);
}

int32_t ZEnumValue::IndexForPosition(double n) const {
  const int32_t count = names_.Count();
  // nearbyint rounds ties to even in the default rounding mode; positions
  // outside 0..1 and not-a-number end on the table's ends.
  const double x = std::nearbyint(n * count - 0.5);
  // Written as a negation so that not-a-number also gives 0. With 4 names, 0.5 becomes 1.5 and
  // rounds to index 2.
  if (!(x > 0.0)) return 0;
  return x >= count - 1 ? count - 1 : static_cast<int32_t>(x);
}

bool ZEnumValue::SetNormalized(double n) { return SetIndex(IndexForPosition(n)); }

double ZEnumValue::ParseNormalized(const ZString& text) const {
  const int32_t n = names_.Count();
  return n < 2 ? 0.0 : static_cast<double>(IndexOf(text)) / (n - 1);
}

bool ZEnumValue::SelectItem(int32_t i) {
  changed_ = true;
  const int32_t old = *value_;
  *value_ = i;
  return *value_ != old;
}
