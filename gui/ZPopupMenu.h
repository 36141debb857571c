// A pop-up menu as its callers fill and show it, and the control that
// makes one.
//
//   AddItem           an entry with a caption, a tool-tip, a standard icon
//                     number (-1 for none) and the identifier it delivers
//   AddDisabledItem   an entry shown dimmed that cannot be chosen (a menu
//                     that shows no such entries adds it as AddItem does)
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
//   ShowUnder         as Show, as the drop-down list of a control: under
//                     it, inside its monitor (the base shows it as Show)
//
//   AddContentItem    an entry from a caption content, with a description,
//                     an icon, its identifier and whether it can be chosen
//                     (a menu that shows captions overrides it; the base
//                     ignores the entry)
//   SetColumnCount    the entries in so many columns (1 at first)
//   ChosenId / ChosenCaption  what the last run chose (-1 and empty: none)
//   Hidden            fired when the menu closed
//
//   ZPopupMenuParent::CreatePopupMenu  a new, empty menu over the control;
//                     the caller owns it
//   MakeForControl    a new menu owned by a control, from the maker the menu
//                     subsystem installs (InstallMaker); null without one,
//                     and the caller goes on as for a menu closed without a
//                     choice
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include <memory>

#include "core/ZEvent.h"
#include "core/ZString.h"
class ZControl;
class ZControlContentRef;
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
  virtual void AddDisabledItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) {
    AddItem(caption, toolTip, icon, id);
  }
  virtual void AddSeparator() = 0;
  virtual int64_t RunModal() = 0;

  virtual void AddDescribedItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) = 0;
  virtual int32_t Count() const = 0;
  virtual void Show() = 0;
  virtual void ShowUnder(ZControl& anchor) {
    (void)anchor;
    Show();
  }

  virtual void AddContentItem(const ZControlContentRef& caption, const ZString& description, int32_t icon,
                              int64_t id, bool enabled) {
    (void)caption, (void)description, (void)icon, (void)id, (void)enabled;
  }
  virtual void SetColumnCount(int32_t columns) { columns_ = columns; }
  int32_t ColumnCount() const { return columns_; }
  int64_t ChosenId() const { return chosenId_; }
  const ZString& ChosenCaption() const { return chosenCaption_; }

  ZEvent<ZMenuChoice> OnChoice;
  ZEvent<ZMenuChoice> Hidden;

  using Maker = std::unique_ptr<ZPopupMenu> (*)(ZControl& owner);
  static void InstallMaker(Maker maker) { maker_ = maker; }
  // Whether a maker is installed (the GUI's start installs the menus' own
  // only where none is).
  static bool HasMaker() { return maker_ != nullptr; }
  static std::unique_ptr<ZPopupMenu> MakeForControl(ZControl& owner) {
    return maker_ != nullptr ? maker_(owner) : nullptr;
  }

 protected:
  void SetChoice(int64_t id, const ZString& caption) {
    chosenId_ = id;
    chosenCaption_ = caption;
  }

 private:
  int32_t columns_ = 1;
  int64_t chosenId_ = -1;
  ZString chosenCaption_;
  static inline Maker maker_ = nullptr;
};

class ZPopupMenuParent {
 public:
  virtual ZPopupMenu* CreatePopupMenu() = 0;

 protected:
  ZPopupMenuParent() = default;
  ~ZPopupMenuParent() = default;
};
