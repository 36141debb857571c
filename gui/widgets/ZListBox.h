// The list box template over its item record, and the item operations its
// three instances share: ZListBox over caption contents (ZListItem),
// ZTextListBox over plain texts (ZTextListItem) and ZMenuListBox over menu
// entries (ZMenuItem, the pop-up menus' base).
//
// A list without an item array makes every operation return at once
// (FindItemByCaption -1, AreAllSelected true); so does an index outside
// 0..count-1, except in ScrollToItem and MoveItem, which clamp it.
// Repainting a row invalidates its rectangle (GetItemRect). Posts are
// deferred on the global pending list with {list, this list, value}:
// CheckChanged carries the item's index in value, once per changed item.
//
//   ToggleItemCheck(i, notify)   a selected item of a multi-selection
//       list: SetCheckOfSelected with its toggled state; otherwise an
//       enabled item's check goes 0 -> 1 and 1 or 2 -> 0, its row
//       repainted, CheckChanged posted with notify
//   SetItemCheck(i, state, notify)  (text items) a changed state is set,
//       written through the item's boolean as state != 0, its CheckSet
//       byte set to 1, the row repainted, CheckChanged posted with notify
//   SetCheckOfSelected(state, notify)  (multi-selection) every selected,
//       enabled item whose check differs gets the state, its row
//       repainted and its own CheckChanged; then the whole list repaints
//   SetItemSelected, SetAllSelected  (multi-selection only) the Selected
//       flags, SelectionChanged with notify
//   SelectItem(i, notify)   a new current item: Current = Anchor = i,
//       repaint, scrolled into view, SelectionChanged with notify
//   FindItemByCaption(text)  the first item whose caption equals the
//       whole text, ASCII case and accents ignored; -1 for "" or none
//   MoveItem(from, to)   both clamped; the items between shift by one
//   UpdateItemHeight     the row-height rule with the list metrics; the
//       automatic height measures every caption for the width its row
//       leaves (check box taken off where one shows)
//   ScrollToItem(i)      the item's row brought into view: above the
//       view it becomes the first row, below it the last fully visible
//       one, the view never running past the end; before the first layout
//       only the request is recorded (ScrollPending) and the next layout
//       scrolls to Current
//
// The list lays its rows out in ColumnCount columns of equal width from
// the top of the client area, FirstVisible being the first shown item,
// and paints each row through the style's item painters (background,
// check box, caption) inside the edit field's box (control type 17); the
// scroll bar shows only when rows are out of view.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "gui/widgets/ZItemList.h"
#include "gui/widgets/ZListItems.h"

template <typename Item>
class ZListBox : public ZItemList {
 public:
  ZListBox(ZControl* parent, const ZString& name);

  // The minimal size: the row height updated, then (2 x margin + check
  // box) per column in width and MinVisibleRows rows in height.
  void GetContentSize(int32_t& width, int32_t& height) override;
  // The rows laid out for the new client area (and a pending scroll done).
  void UpdateVisibleRect() override;
  // Rows laid out again and the list repainted.
  void Refresh() override;
  void PaintContent(ZControlDrawer& drawer) override;

  // --- items
  int32_t Count() const { return Items ? Items->Count() : 0; }
  Item* ItemAt(int32_t index) const { return IsValid(index) ? (*Items)[index] : nullptr; }
  // Appends an item (the array is made on first use); its index.
  int32_t AddItem(std::unique_ptr<Item> item);
  // The row's rectangle in the list's coordinates (empty when not shown).
  virtual ZRect GetItemRect(int32_t index) const;

  // --- item operations
  uint8_t GetItemState(int32_t index) const;
  void ToggleItemCheck(int32_t index, bool notify);
  void SetItemCheck(int32_t index, uint8_t state, bool notify);
  void SetCheckOfSelected(uint8_t state, bool notify);
  void SetItemSelected(int32_t index, bool selected, bool notify);
  void SetAllSelected(bool selected, bool notify);
  bool AreAllSelected() const;
  void SelectItem(int32_t index, bool notify);
  void RepaintItem(int32_t index);
  int32_t FindItemByCaption(const ZString& text) const;
  void MoveItem(int32_t from, int32_t to);
  void UpdateItemHeight();
  void ScrollToItem(int32_t index);

  // May be absent (null).
  std::unique_ptr<ZPointerArray<Item>> Items;
  int32_t Current = -1;
  int32_t Anchor = -1;
  int32_t FirstVisible = 0;
  // Items in fully visible rows; 0 until the first layout.
  int32_t FullyVisibleCount = 0;
  int32_t ColumnCount = 1;
  bool MultiSelect = false;
  bool ScrollPending = false;
  ZEvent<ZControlNotice> CheckChanged;

 protected:
  bool IsValid(int32_t index) const { return Items && index >= 0 && index < Items->Count(); }
  bool PostItem(ZEvent<ZControlNotice>& event, int32_t index);
  // The height the tallest caption needs (step 2 of the row rule).
  int32_t TallestCaption();
  // FullyVisibleCount from the client area, the pending scroll, the scroll
  // bar's range.
  void LayOutRows();
  // Shows the scroll bar only when rows are out of view; true when that
  // changed.
  bool UpdateScrollBarShown();
};

using ZContentListBox = ZListBox<ZListItem>;
using ZTextListBox = ZListBox<ZTextListItem>;
using ZMenuListBox = ZListBox<ZMenuItem>;

extern template class ZListBox<ZListItem>;
extern template class ZListBox<ZTextListItem>;
extern template class ZListBox<ZMenuItem>;
