/*
 * Converts between an item's index, its name and its normalized position, and moves the index by
 * selection, steps and wheel counts. The item table is borrowed, so it must outlive its use here.
 * Returned flags tell whether the index moved, while changed_ marks an edit, and the two can
 * differ.
 */
#include "params/ZListValue.h"

#include <algorithm>
#include <cmath>

#include "settings/ZSettingsNode.h"

namespace {

// Its address serves as the type's identity; the value is not used.
const char kListTypeInfo = 0;

}  // namespace

const void* ZListValue::GetTypeInfo() const { return &kListTypeInfo; }

void ZListValue::SetItems(const char* const* items, int32_t count) {
  const bool first = count_ == 0;
  items_ = items;
  count_ = count < 0 ? 0 : count;
  // Only a table that follows an empty one starts from the default; a later exchange keeps the
  // current index, clamped to the new count.
  if (first) StoreRaw(default_);
  Clamp();
}

ZString ZListValue::ItemName(int32_t i) const {
  if (items_ == nullptr || i < 0 || i >= count_ || items_[i] == nullptr) return ZString();
  return ZString(items_[i]);
}

int32_t ZListValue::FindItem(const ZString& text) const {
  for (int32_t i = 0; i < count_; ++i) {
    const ZString name = ItemName(i);
    // Of items with equal names, the first is found.
    if (name.Length() == text.Length() && ZCompareNamesNoCase(name, text) == 0) return i;
  }
  return -1;
}

// Splits 0 to 1 into count_ equal bands. With 4 items, 0.3 gives 0.7 and index 1, while 0.25 gives
// the tie 0.5 and index 0. Index 2 has position 0.667, which gives 2.17 and so index 2 again.
int32_t ZListValue::IndexFor(double n) const {
  // The processor's default rounding: ties go to the even index.
  const double x = std::nearbyint(count_ * n - 0.5);
  // The negated test also catches NaN, which must not reach the integer cast. With 4 items, n = 1
  // rounds 3.5 to 4 and ends here as 3.
  if (!(x <= count_ - 1.0)) return count_ > 0 ? count_ - 1 : 0;
  return x < 0.0 ? 0 : static_cast<int32_t>(x);
}

double ZListValue::PositionOf(int32_t index) const {
  // A single item would divide by zero below.
  if (count_ < 2) return 0.0;
  if (index > count_ - 1) index = count_ - 1;
  if (index < 0) index = 0;
  return static_cast<double>(index) / (count_ - 1);
}

bool ZListValue::WriteIndex(int32_t index) {
  const int32_t old = Index();
  StoreRaw(index);
  return index != old;
}

void ZListValue::SetFromText(const ZString& text) {
  SetFromTextChecked(text);
  Clamp();
}

bool ZListValue::ResetToDefault() {
  changed_ = true;
  const bool moved = WriteIndex(default_);
  Clamp();
  return moved;
}

bool ZListValue::SetFromTextChecked(const ZString& text) {
  const int32_t index = FindItem(text);
  if (index < 0) return false;
  changed_ = true;
  return WriteIndex(index);
}

void ZListValue::Clamp() {
  const int32_t old = Index();
  int32_t index = old;
  if (count_ == 0 || index < 0)
    index = 0;
  else if (index >= count_)
    index = count_ - 1;
  if (index != old) {
    StoreRaw(index);
    changed_ = true;
  }
}

bool ZListValue::StepCoarse(int32_t count, int32_t) {
  const int32_t old = Index();
  // Added in 64 bits because the sum can leave the int32 range; Clamp then limits it to the table.
  if (count != 0) StoreRaw(static_cast<int32_t>(std::clamp<int64_t>(int64_t{old} + count, INT32_MIN, INT32_MAX)));
  Clamp();
  return Index() != old;
}

bool ZListValue::StepFine(int32_t count) {
  if (count == 0) return false;
  // Widened before negating, since INT32_MIN has no positive int32 counterpart.
  const int64_t magnitude = count < 0 ? -int64_t{count} : int64_t{count};
  // Four counts make one item, with at least one item per call: 3 and 7 step by 1, -9 by -2.
  const int64_t steps = magnitude >= 4 ? magnitude / 4 : 1;
  return StepCoarse(static_cast<int32_t>(count < 0 ? -steps : steps), 0);
}

bool ZListValue::SetNormalized(double n) {
  changed_ = true;
  const bool moved = WriteIndex(IndexFor(n));
  Clamp();
  return moved;
}

double ZListValue::ParseNormalized(const ZString& text) const {
  const int32_t index = FindItem(text);
  // An unknown name gives the same position as the first item.
  return index < 0 ? 0.0 : PositionOf(index);
}

bool ZListValue::SelectItem(int32_t i) {
  changed_ = true;
  return WriteIndex(i);
}

// Unlike StepCoarse, a step against an end leaves the value unmarked: the
// menus step with every notch and key, and a held key at the last item
// must not look like an edit.
bool ZListValue::StepBy(int32_t k) {
  // Also keeps the upper limit below from falling under 0, which std::clamp does not allow.
  if (count_ < 1) return false;
  if (!WriteIndex(static_cast<int32_t>(std::clamp<int64_t>(int64_t{Index()} + k, 0, count_ - 1)))) return false;
  changed_ = true;
  return true;
}

// Uses the scale of StepFine but returns the signed item count without moving the index: 3 gives
// 1, -8 gives -2.
int32_t ZListValue::WheelItems(int32_t k) {
  if (k == 0) return 0;
  const int64_t magnitude = k < 0 ? -int64_t{k} : int64_t{k};
  const int64_t items = magnitude > 3 ? magnitude / 4 : 1;
  return static_cast<int32_t>(k < 0 ? -items : items);
}

bool ZListValue::WheelStep(int32_t k) { return k != 0 && StepBy(WheelItems(k)); }
