#include "gui/standard/ZSelector.h"

#include "core/ZFormatter.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZValueContent.h"
#include "gui/standard/ZButton.h"
#include "params/ZValuePart.h"

ZSelector::ZSelector(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, bool fillItems)
    : ZValueControl(parent, name, value, ownsValue, nullptr, false) {
  ControlType = 0;
  TabStop = false;
  // The buttons decide the size, not the caption.
  SizeFlags = 0;
  if (fillItems) FillItems();
}

void ZSelector::FillItems() {
  for (ZButton* button : buttons_) delete button;
  buttons_.clear();
  DeleteLayouts();
  if (Value == nullptr) return;
  auto* grid = new ZGridLayout(*this, std::max(ItemsPerRow, 1));
  const int32_t n = Value->GetValueCount();
  for (int32_t i = 0; i < n; ++i) {
    auto* button = new ZButton(this, FormatInteger(i, 10, 0, u' '), GetValueItemContent(*Value, i), this,
                               &ZSelector::OnItemClicked);
    button->ControlType = ZButton::kFlatType;
    button->BindRingValue(&ring_);
    button->SetSwitchedValue(i);
    grid->AddControl(*button);
    buttons_.push_back(button);
  }
  ring_ = CurrentItem(*Value);
}

void ZSelector::Refresh() {
  ZValueControl::Refresh();
  if (Value != nullptr) ring_ = CurrentItem(*Value);
}

ZButton* ZSelector::ItemButton(int32_t item) const {
  return item >= 0 && item < static_cast<int32_t>(buttons_.size()) ? buttons_[static_cast<size_t>(item)] : nullptr;
}

void ZSelector::OnItemClicked(ZControlNotice* notice) {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] == notice->control) PickItem(static_cast<int32_t>(i));
}

void ZSelector::PickItem(int32_t item) {
  if (Value == nullptr || item < 0 || item >= Value->GetValueCount()) return;
  Value->SelectItem(item);
  ring_ = item;
  for (ZButton* button : buttons_) button->Invalidate();
  ExecuteOnChange(*this);
}
