// A pop-up menu as the objects that fill and run one see it; the GUI's menu
// control implements it.
//
//   AddItem       an entry: its caption, the help line shown for it, a
//                 standard icon number, and the identifier a choice of it
//                 yields
//   AddSeparator  a separating line
//   RunModal      shows the menu and waits for the user: the identifier of
//                 the chosen entry, or -1 when none was chosen
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZPopupMenu {
 public:
  virtual ~ZPopupMenu() = default;
  virtual void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int32_t id) = 0;
  virtual void AddSeparator() = 0;
  virtual int32_t RunModal() = 0;
};
