// The editor's pop-up menu until the menu widgets take the interface
// over: a menu window (ZMenuWindow) with one flat button per entry, its
// caption a menu row (ZMenuItem::BuildCaption), shown at the pointer.
//
//   AddItem       an entry; AddDescribedItem the same with a bold title
//   AddSeparator  a gap, only after an entry and never twice in a row
//   RunModal      the window shown modally at the pointer: the chosen
//                 entry's identifier, or -1 (dismissed, or no window
//                 system)
//   Show          RunModal, then the choice through OnChoice (deferred)
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/ZPopupMenu.h"

class ZControl;

class ZEditorPopupMenu final : public ZPopupMenu {
 public:
  explicit ZEditorPopupMenu(ZControl& owner) : owner_(&owner) {}

  void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override;
  void AddSeparator() override;
  int64_t RunModal() override;
  void AddDescribedItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) override;
  int32_t Count() const override { return static_cast<int32_t>(entries_.size()); }
  void Show() override;
  // Whether a gap follows entry i.
  bool SeparatorAfter(int32_t i) const { return entries_[static_cast<size_t>(i)].separatorAfter; }

 private:
  struct Entry {
    ZString caption;
    ZString toolTip;
    int32_t icon;
    int64_t id;
    bool bold;
    bool separatorAfter;
  };
  ZControl* owner_;
  std::vector<Entry> entries_;
};
