// A caption-less pop-up window that holds a pop-up menu (the menu control
// belongs to the list and menu widgets): made on the module's owner window,
// owned by the control's window, closed when it loses the focus, activated
// by any mouse message, never saving a state file. Control type 23 ("menu").
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/controls/ZControl.h"

class ZMenuWindow : public ZControl {
 public:
  // The control whose window owns the menu (none when it is a root
  // control); name as for any control.
  ZMenuWindow(ZControl& control, const ZString& name);

  // What a pop-up window is made on for the control (the module's owner
  // window; null without a module), and the pop-up window made of an
  // existing control (every menu is one).
  static ZControl* ParentFor(ZControl& control);
  static void MakePopup(ZControl& popup, ZControl& control);
};
