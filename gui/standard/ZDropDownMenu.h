// The drop-down menu of a combo edit: the pop-up menu window of ZMenu
// (columns fitted to the work area, sub-menus, Esc, Left and Right, the
// "Close" button) run as a pop-up that stays open while the GUI runs.
//
//   ShowPopup    placed at the mouse pointer inside its monitor's work
//                area and shown without a loop (modal result 0); the
//                outcome is read on the hidden event: ResultId (-1: none)
//                and ChosenText
//   SetTexts     the entries replaced by one single-line entry per text,
//                in order, identifier 0
//   ChosenText   the text of the entry the last run chose (empty: none)
//
// The run ends once: a focus loss after a choice (the window already
// hidden with its result) changes nothing, so the hidden event's listener
// may delete the menu.
//
// User-interface thread.
#pragma once

#include <vector>

#include "gui/widgets/ZMenu.h"

class ZDropDownMenu : public ZMenu {
 public:
  // A menu whose window is owned by the reference control's window.
  ZDropDownMenu(ZControl& reference, const ZString& name);

  void ShowPopup();
  void SetTexts(const std::vector<ZString>& texts);
  ZString ChosenText() const;
};
