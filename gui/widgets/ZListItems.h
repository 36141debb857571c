// The item records of the list boxes and menus, and the state header each
// carries:
//   Check        check state in the low two bits: 0 unchecked, 1 checked,
//                2 a third state that only painting tells apart
//   Enabled      the item can be chosen and toggled
//   Selected     selected in a multi-selection list
//   Marked       0 in every item the framework makes
//   HasCheckBox  the row shows a check box (in a list with "itemchecks")
// The header opens ZListItem and ZTextListItem (each with a user data
// pair) and follows ZMenuItem's
// leading field. Items live on the heap, one pointer each in the list's
// array, so reordering moves pointers and a text item's check reference
// may point into the item itself.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControlContent.h"

struct ZListItemHeader {
  // The state byte the item painters get: bits 0-1 the check, bit 2
  // enabled, bit 3 selected, bit 4 marked, bit 5 check box shown.
  uint8_t StateByte() const {
    return static_cast<uint8_t>((Check & 3) | (Enabled ? 0x04 : 0) | (Selected ? 0x08 : 0) | (Marked ? 0x10 : 0) |
                                (HasCheckBox ? 0x20 : 0));
  }

  uint8_t Check = 0;
  bool Enabled = true;
  bool Selected = false;
  bool Marked = false;
  bool HasCheckBox = false;
};

// What an item may own (user data of kind kOwned): deleted with it.
class ZListItemData {
 public:
  virtual ~ZListItemData() = default;
};

// The user data pair of a list item: a kind and an object; an object of
// kind kOwned belongs to the item and goes with it (also when replaced
// through Set). Any other kind is the caller's and never deleted.
struct ZListItemUserData {
  static constexpr int32_t kOwned = 2;

  ZListItemUserData() = default;
  ZListItemUserData(const ZListItemUserData&) = delete;
  ZListItemUserData& operator=(const ZListItemUserData&) = delete;
  ~ZListItemUserData() { Release(); }

  void Set(int32_t kind, ZListItemData* data) {
    if (data == Data && kind == Kind) return;
    Release();
    Kind = kind;
    Data = data;
  }

  int32_t Kind = 0;
  ZListItemData* Data = nullptr;

 private:
  void Release() {
    if (Kind == kOwned) delete Data;
    Data = nullptr;
    Kind = 0;
  }
};

// An item of ZListBox: a shared caption content and user data.
struct ZListItem {
  ZListItem() = default;
  explicit ZListItem(ZControlContentRef caption) : Caption(std::move(caption)) {}
  ZListItem(const ZListItem&) = delete;
  ZListItem& operator=(const ZListItem&) = delete;

  ZListItemHeader Header;
  ZControlContentRef Caption;
  ZListItemUserData UserData;
};

// An item of ZTextListBox: a plain text, and a boolean that mirrors the
// check state (the item's own, unless bound to outside storage).
struct ZTextListItem {
  ZTextListItem() = default;
  explicit ZTextListItem(const ZString& text) : Text(text) {}
  ZTextListItem(const ZTextListItem&) = delete;
  ZTextListItem& operator=(const ZTextListItem&) = delete;

  ZListItemHeader Header;
  ZString Text;
  bool OwnCheck = false;
  bool* CheckValue = &OwnCheck;
  // 1 once the check was set through SetItemCheck.
  uint8_t CheckSet = 0;
  ZListItemUserData UserData;
};

class ZMenu;
struct ZMenuItem;

// The payload of an entry's activation: the entry.
struct ZMenuItemNotice {
  ZPendingEventList* list = nullptr;
  ZMenuItem* item = nullptr;
};

// A property slot of a menu entry: an integer key (-1: empty), a kind and
// an object that kind kOwned belongs to.
struct ZMenuItemProperty {
  static constexpr int32_t kOwned = 2;
  int32_t Key = -1;
  int32_t Kind = 0;
  ZListItemData* Object = nullptr;
};

// An entry of a pop-up menu: its identifier, then the header and the
// caption, the sub-menu it opens (not owned: a menu shows and hides its
// sub-menus but never deletes them) and the event posted when it is
// chosen. New entries are enabled, unchecked and show a check box.
//   ZMenuItem(text, icon, id, bold)  the caption a formatted row of
//                 BuildCaption, border 0 (icon -1: none)
//   ZMenuItem(title, description, icon, id)  a described entry: the row of
//                 MakeMenuItemMarkup (the bold, escaped title over the
//                 dimmed description, which may carry mark-up), border 0
//   BuildCaption  the mark-up of one menu row: an icon cell (empty for
//                 icon -1) and the escaped text, after "<b>" when bold.
//                 The bold tag stays open: the row ends the text anyway.
// An entry deletes its Object only while OwnsObject is set, and the object
// of every used property slot of kind kOwned; each once.
struct ZMenuItem {
  static constexpr int32_t kPropertySlots = 8;

  ZMenuItem() { Header.HasCheckBox = true; }
  ZMenuItem(ZControlContentRef caption, int64_t id) : Id(id), Caption(std::move(caption)) {
    Header.HasCheckBox = true;
  }
  ZMenuItem(const ZString& text, int32_t icon, int64_t id, bool bold);
  ZMenuItem(const ZString& title, const ZString& description, int32_t icon, int64_t id);
  ZMenuItem(const ZMenuItem&) = delete;
  ZMenuItem& operator=(const ZMenuItem&) = delete;
  ~ZMenuItem();

  static ZString BuildCaption(const ZString& text, int32_t icon, bool bold);

  // An entry from a caption content, enabled or not.
  static std::unique_ptr<ZMenuItem> FromContent(ZControlContentRef caption, int64_t id, bool enabled = true) {
    auto item = std::make_unique<ZMenuItem>(std::move(caption), id);
    item->Header.Enabled = enabled;
    return item;
  }

  int64_t Id = 0;
  ZListItemHeader Header;
  ZControlContentRef Caption;
  ZMenu* SubMenu = nullptr;
  ZEvent<ZMenuItemNotice> Activated;
  ZListItemData* Object = nullptr;
  bool OwnsObject = false;
  ZMenuItemProperty Properties[kPropertySlots];
  // A separator's rule (ZMenu::AddSeparator), not an entry.
  bool Rule = false;
  // A sub-menu the entry owns (read from a description): SubMenu points to
  // it and it goes with the entry; a new one replaces and deletes it.
  void SetOwnedSubMenu(ZMenu* menu);
  ZMenu* OwnedSubMenu = nullptr;
};
