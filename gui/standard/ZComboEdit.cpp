/*
 * Joins an edit field to a drop-down menu. The button and the Up and Down keys both open the
 * pop-up, and the choice comes back later through the menu's hidden event, not as a return value.
 * SetItems fills the menu, directly or from ReadDescription, and leaves the edit's own text alone.
 */
#include "gui/standard/ZComboEdit.h"

#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace {

constexpr int32_t kDownTriangleIcon = 11;

}  // namespace

// The menu's window is owned by the window the combo edit lives in.
ZComboEdit::ZComboEdit(ZControl* parent, const ZString& name, const ZString& text)
    : ZEdit(parent, name, text, false), menu_(parent != nullptr ? *parent : *this, ZString("Menu")) {
  AddMenuButton();
}

ZComboEdit::~ZComboEdit() = default;

void ZComboEdit::AddMenuButton() {
  menuButton_ = new ZButton(this, ZString("Menu"), ZControlContentRef::FromStdIcon(kDownTriangleIcon, 0), this,
                            &ZComboEdit::OnMenuButton);
  // The qualified name picks the event declared by ZControl, even if a class between it and the
  // menu declares a member of the same name.
  menu_.ZControl::Hidden.AddListener(this, &ZComboEdit::OnMenuHidden);
  menuButton_->UseParentHelp = true;
  (new ZSideLayout(*this, ZSideLayout::kRight))->AddControl(*menuButton_);
}

void ZComboEdit::SetItems(const std::vector<ZString>& texts) { menu_.SetTexts(texts); }

void ZComboEdit::ReadDescription(ZDataNode& node) {
  ZEdit::ReadDescription(node);
  std::vector<ZString> texts;
  if (ZDataNode* items = node.FindSubItem(ZString("items")); items != nullptr) {
    ZSubItemIterator children;
    children.Start(*items, ZString("item"));
    while (children.Next()) {
      ZDataNode& child = *children.Current();
      // An item without the attribute still adds an empty entry, so the menu positions match the
      // order of the items.
      texts.push_back(child.HasAttribute(ZHashedName("text")) ? child.GetAttribute().GetString() : ZString());
    }
  }
  // Also runs when there is no "items" element, and then replaces earlier entries with an empty
  // list.
  SetItems(texts);
}

void ZComboEdit::ExportHelpInfo(ZDataNode& node) {
  ZEdit::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Combo-edit")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Combo-edit control is editable like a normal editor, however you can use button "
                                     "located on the right-hand side to show a menu containing the predefined "
                                     "values.")));
  node.AppendSubItem(ZString("controlitem"))->Value() =
      ZVariant(ZString("<control>Up, Down or Space key</control> or a click on the button shows the menu."));
}

int32_t ZComboEdit::OnEvent(const ZControlEvent& event) {
  const bool arrow = event.keyCode == ZControlEvent::kUpKey || event.keyCode == ZControlEvent::kDownKey;
  if (arrow && event.type == ZControlEvent::kKeyDown) {
    menu_.ShowPopup();
    return 1;
  }
  // The release is consumed like the press, so the edit does not see half a keystroke.
  if (arrow && event.type == ZControlEvent::kKeyUp) return 1;
  return ZEdit::OnEvent(event);
}

void ZComboEdit::OnMenuButton(ZControlNotice* notice) {
  (void)notice;
  menu_.ShowPopup();
}

void ZComboEdit::OnMenuHidden(ZControlNotice* notice) {
  (void)notice;
  // A ResultId of 0 counts as a choice, a negative one does not.
  if (menu_.ResultId >= 0 && menu_.ChosenItem != nullptr) SetText(menu_.ChosenText());
}
