// The combo edit (element "comboedit"): an edit field with predefined
// texts shown in a drop-down menu from a "Menu" button at its right (or
// Up and Down in the edit); choosing one puts its text into the edit, and
// any other text can still be typed.
//
//   SetItems         the menu's entries replaced by the texts, in order
//   ReadDescription  the edit's keys, then the "text" of every "item" of
//                    the "items" element, in order (none without it)
//   OnMenuButton     the menu shown as a pop-up at the mouse pointer
//   OnMenuHidden     on the menu window's hidden event: a chosen entry's text
//                    goes into the edit (SetText: a text equal to the
//                    current one with accents folded changes nothing);
//                    closing without a choice leaves it. Never notifies
//
// User-interface thread.
#pragma once

#include <vector>

#include "gui/standard/ZDropDownMenu.h"
#include "gui/standard/ZEdit.h"

class ZButton;

class ZComboEdit : public ZEdit {
 public:
  explicit ZComboEdit(ZControl* parent, const ZString& name = ZString("IDNotDefined"), const ZString& text = ZString());
  ~ZComboEdit() override;

  void ReadDescription(ZDataNode& node) override;
  void ExportHelpInfo(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;

  void SetItems(const std::vector<ZString>& texts);
  ZDropDownMenu& ItemMenu() { return menu_; }
  ZButton* MenuButton() const { return menuButton_; }
  void OnMenuButton(ZControlNotice* notice);
  void OnMenuHidden(ZControlNotice* notice);

 private:
  void AddMenuButton();

  ZDropDownMenu menu_;
  ZButton* menuButton_ = nullptr;
};
