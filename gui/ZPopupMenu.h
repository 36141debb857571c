// A pop-up menu as its callers fill and show it, and the control that
// makes one.
//
//   AddItem           an entry with a caption, a tool-tip, a standard icon
//                     number (-1 for none) and the identifier it delivers
//   AddSeparator      a line between entries
//   RunModal          shows the menu and waits: the chosen identifier, or
//                     -1 when the menu closed without a choice
//   AddDescribedItem  an entry with a bold title above a dimmed description
//                     (its caption built by MakeMenuItemMarkup)
//   Count             the entries added so far
//   Show              shows the menu without waiting; a choice arrives
//                     through OnChoice, deferred to the user-interface
//                     thread's pending list, so a listener may delete the
//                     menu
//
//   ZPopupMenuParent::CreatePopupMenu  a new, empty menu over the control;
//                     the caller owns it
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"

class ZPopupMenu;

// The payload of a menu's choice: the menu and the chosen identifier.
struct ZMenuChoice {
  ZPendingEventList* list;
  ZPopupMenu* sender;
  int64_t id;
};

class ZPopupMenu {
 public:
  ZPopupMenu() = default;
  ZPopupMenu(const ZPopupMenu&) = delete;
  ZPopupMenu& operator=(const ZPopupMenu&) = delete;
  virtual ~ZPopupMenu() = default;

  virtual void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) = 0;
  virtual void AddSeparator() = 0;
  virtual int64_t RunModal() = 0;

  virtual void AddDescribedItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) = 0;
  virtual int32_t Count() const = 0;
  virtual void Show() = 0;

  ZEvent<ZMenuChoice> OnChoice;
};

class ZPopupMenuParent {
 public:
  virtual ZPopupMenu* CreatePopupMenu() = 0;

 protected:
  ZPopupMenuParent() = default;
  ~ZPopupMenuParent() = default;
};
