/*
 * Converts between a selector's positions, texts and indexes, with FindText and IndexOf doing the
 * look-ups for the other methods.
 */
#include "params/multi/ZContentListValue.h"

#include <algorithm>
#include <cmath>

#include "gui/ZMultiParameterControls.h"

// Of four items, 0.6 gives 1.9 and so item 2; 1.0 gives 3.5, rounds to 4 and is limited to 3. An
// empty list gives 0, so callers check for items first.
int32_t ZContentListValue::IndexOf(double x) const {
  const int32_t count = Count();
  const double i = std::nearbyint(count * x - 0.5);
  return static_cast<int32_t>(std::max(std::min(i, static_cast<double>(count - 1)), 0.0));
}

int32_t ZContentListValue::FindText(const ZString& text) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].GetText().CompareNoCase(0, text, 0, ZString::kWhole) == 0) return i;
  return -1;
}

ZString ZContentListValue::GetText() const {
  if (items_.empty()) return ZString();
  return items_[static_cast<size_t>(*current_)].GetText();
}

bool ZContentListValue::SetText(const ZString& text) {
  const int32_t i = FindText(text);
  if (i < 0) return false;
  // Raised for any known text, even that of the current item.
  changed_ = true;
  if (i == *current_) return false;
  *current_ = i;
  return true;
}

ZString ZContentListValue::GetTextAt(double x) const {
  if (items_.empty()) return ZString();
  return items_[static_cast<size_t>(IndexOf(x))].GetText();
}

double ZContentListValue::GetPositionOf(const ZString& text) const {
  const int32_t i = FindText(text);
  // Covers a missing text (-1) and the first item alike.
  if (i <= 0 || Count() < 2) return 0.0;
  return static_cast<double>(i) / (Count() - 1);
}

void ZContentListValue::Refresh() const {
  if (control_ != nullptr) control_->Refresh();
}
