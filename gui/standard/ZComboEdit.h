// The combo edit (element "comboedit"): an edit field with an item list
// shown as a pop-up menu from a "Menu" button at its right. The least of
// it: the button, the menu and the choice; the item list's keys and
// filling come with the list widgets.
//
//   OnMenuButton  shows the item menu without waiting
//   OnItemChosen  a choice puts the item's text into the edit (SetText: a
//                 text equal to the current one with accents folded changes
//                 nothing); closing without a choice leaves it. Never
//                 notifies
//
// Without a menu maker installed there is no item menu and the button does
// nothing.
//
// User-interface thread.
#pragma once

#include <memory>

#include "gui/standard/ZEdit.h"

class ZButton;
class ZPopupMenu;
struct ZMenuChoice;

class ZComboEdit : public ZEdit {
 public:
  explicit ZComboEdit(ZControl* parent, const ZString& name = ZString("IDNotDefined"), const ZString& text = ZString());
  ~ZComboEdit() override;

  ZPopupMenu* ItemMenu() const { return itemMenu_.get(); }
  ZButton* MenuButton() const { return menuButton_; }
  void OnMenuButton(ZControlNotice* notice);
  void OnItemChosen(ZMenuChoice* choice);

 private:
  void AddMenuButton();

  std::unique_ptr<ZPopupMenu> itemMenu_;
  ZButton* menuButton_ = nullptr;
};
