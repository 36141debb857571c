// The buttons a dialog adds in code: a push button in the last layout, and
// the Ok/Cancel and Close rows along the bottom edge.
#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"

namespace {

// Something a caption would show: an icon, formatted text, a painter or a
// non-empty text.
bool ShowsSomething(const ZControlContentRef& content) {
  if (!content) return false;
  const ZControlContent& c = *content;
  return c.HasIcon() || c.IsFormatted() || (c.flags & ZControlContent::kCustomPainting) != 0 ||
         content.GetText().Length() > 0;
}

ZButton* AddRowButton(ZControl& owner, const char* name, int32_t modalValue, bool makeDefault,
                      const ZControlContentRef& content) {
  ZButton* button = owner.AddButton(ZControlContentRef::FromString(ZString(name), 24), modalValue, makeDefault);
  button->SetName(ZString(name));
  if (ShowsSomething(content)) button->SetContent(content);
  return button;
}

ZLayout* NewBottomRow(ZControl& owner) {
  auto* row = new ZSideLayout(owner, ZSideLayout::kBottom);
  row->LayoutSpace = 0;
  row->DefaultLayoutBorderX = -1;
  row->DefaultLayoutBorderY = -1;
  return row;
}

}  // namespace

ZButton* ZControl::AddButton(const ZControlContentRef& caption, int32_t modalValue, bool makeDefault) {
  auto* button = new ZButton(this, ZString("IDNotDefined"), caption);
  button->MinimalClientSize.cy = 24;
  button->ModalValue = modalValue;
  if (makeDefault) button->MakeDefault();
  if (!layouts_.empty()) layouts_.back()->AddControl(*button);
  return button;
}

ZButton* ZControl::AddOkCancelButtons(bool cancelIsDefault, ZButton** okButton, const ZControlContentRef& okContent,
                                      const ZControlContentRef& cancelContent) {
  ZLayout* row = NewBottomRow(*this);
  ZButton* ok = AddRowButton(*this, "Ok", 1, !cancelIsDefault, okContent);
  if (okButton != nullptr) *okButton = ok;
  ZButton* cancel = AddRowButton(*this, "Cancel", 2, cancelIsDefault, cancelContent);
  // The row takes its share of the client area before the other layouts.
  MoveLayoutToFront(row);
  return cancel;
}

ZButton* ZControl::AddCloseButton(const ZControlContentRef& closeContent) {
  ZLayout* row = NewBottomRow(*this);
  ZButton* close = AddRowButton(*this, "Close", 1, true, closeContent);
  MoveLayoutToFront(row);
  return close;
}

void ZControl::MoveLayoutToFront(ZLayout* layout) {
  auto it = std::find(layouts_.begin(), layouts_.end(), layout);
  if (it != layouts_.end()) std::rotate(layouts_.begin(), it, it + 1);
}
