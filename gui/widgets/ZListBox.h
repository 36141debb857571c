// The list box template over its item record, and the item operations its
// instances share: ZListBox over caption contents (ZListItem),
// ZTextListBox over plain texts (ZTextListItem), and the base of
// ZMenuListBox over menu entries (ZMenuItem, gui/standard/ZMenuListBox.h,
// the pop-up menus' base).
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
// Layout (RecalcLayout): Current clamped into the items, -1 (no current
// item) kept while there are items (with EnabledOnly
// moved forward to an enabled one, else to the last item); the row height
// measured; with ComputeColumnCount and two items or more, ColumnCount =
// client width / (widest caption + 20), at most the item count; columns of
// client width / ColumnCount; FullyVisibleCount counts the whole rows,
// VisibleCount adds a partly shown one; the scroll bar counts rows and
// FirstVisible follows its clamped position; with MultiSelect and
// AutoSelect an empty selection gets the current item.
//
// Painting: each shown row through the style's list-item painter (state
// byte; the current item of a single-selection list painted selected),
// the check box where one shows, then the caption 2 pixels in from both
// sides, each clipped to its row.
//
// Input (OnEvent): a press picks the item under the mouse (its check box
// toggles it instead); Shift extends from Anchor, Ctrl inverts one item
// in a multi-selection list; moves with the button down reorder an
// ItemMovable list (ItemMoving at once, ItemsMoved and SelectionChanged
// when the drag ends) or start a drag of DragType out (DragOut); the wheel
// and the keys move the current item (Enter toggles a check or posts
// ItemActivated, Escape and Ctrl+A clear and select all).
//
// Saved state, by caption: "selected" (the current item's caption) and one
// "item" child {"id" caption, "check", "selected"} per checked or
// selected item; loading matches captions ignoring ASCII case and accents,
// the first match winning; unknown ids are skipped and a check outside
// 0..2 loads as 0.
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
  // ListFlags.
  static constexpr uint8_t kOwnsItems = 0x01;
  static constexpr uint8_t kMultiSelect = 0x02;
  static constexpr uint8_t kAutoSelect = 0x04;
  static constexpr uint8_t kSelectOnMove = 0x08;
  static constexpr uint8_t kItemMovable = 0x10;
  static constexpr uint8_t kDragOut = 0x20;
  static constexpr uint8_t kComputeColumnCount = 0x40;
  static constexpr uint8_t kEnabledOnly = 0x80;

  ZListBox(ZControl* parent, const ZString& name);
  // A list with another's settings and none of its items (an empty array
  // where the source has one): the item list's, the selection, column and
  // drag options; the current item and the view start at the top.
  ZListBox(const ZListBox& source);
  // The items go with the list unless OwnsItems was cleared.
  ~ZListBox() override;

  // The item list's keys, then "multiselect", "selectonmove",
  // "itemmovable", "columncount", "columnwidth", "computecolumncount" and
  // "selected" (see ApplySelectedKey). The caption-content list (element
  // "listbox") then adds one enabled item with a check box per "item"
  // child, its caption read from the child, and reads "selected" again and
  // "checkboxes" (the item checks).
  void ReadDescription(ZDataNode& node) override;
  // The minimal size: the row height updated, then (2 x margin + check
  // box) per column in width and MinVisibleRows rows in height.
  void GetContentSize(int32_t& width, int32_t& height) override;
  // A running reordering drag is dropped without events, then the layout.
  void UpdateVisibleRect() override;
  // The layout (RecalcLayout), then the list repainted.
  void Refresh() override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  void OnDragDropFinished(ZControl* target, const ZString& text, ZPoint point, bool accepted) override;
  int32_t GetCursorAt(ZPoint point) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  void ExportHelpInfo(ZDataNode& node) override;

  // --- items
  int32_t Count() const { return Items ? Items->Count() : 0; }
  Item* ItemAt(int32_t index) const { return IsValid(index) ? (*Items)[index] : nullptr; }
  // Appends an item (the array is made on first use); its index.
  int32_t AddItem(std::unique_ptr<Item> item);
  // The row's rectangle in the list's coordinates (empty when not shown).
  virtual ZRect GetItemRect(int32_t index) const;
  // The item under a point of the list, -1 for none.
  int32_t ItemAtPoint(ZPoint point) const;
  // The check box of a row's rectangle.
  ZRect CheckBoxRect(const ZRect& row) const;
  // The selection step of a click, a key or the wheel on an item.
  virtual void ClickItem(const ZControlEvent& event, int32_t index);
  // The Delete key: false, nothing deleted (lists that can delete say so).
  virtual bool DeleteSelected() { return false; }
  // The layout of the rows (see the file's comment).
  void RecalcLayout();
  // "selected" of a description: an index in range other than Current
  // becomes Current and Anchor and is scrolled into view, without event.
  void ApplySelectedKey(ZDataNode& node);
  void ReadItemElements(ZDataNode& node);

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

  bool HasListFlag(uint8_t flag) const { return (ListFlags & flag) != 0; }
  void SetListFlag(uint8_t flag, bool on) {
    ListFlags = static_cast<uint8_t>(on ? ListFlags | flag : ListFlags & ~flag);
  }
  bool MultiSelect() const { return HasListFlag(kMultiSelect); }

  // May be absent (null).
  std::unique_ptr<ZPointerArray<Item>> Items;
  int32_t Current = 0;
  int32_t Anchor = 0;
  int32_t FirstVisible = 0;
  // Items in the rows at least partly in view, and in the whole rows; the
  // latter 0 until the first layout.
  int32_t VisibleCount = 1;
  int32_t FullyVisibleCount = 0;
  bool MousePressed = false;
  bool PressedByDoubleClick = false;
  // Where a reordering drag started and where the item is now; -1 when
  // none runs.
  int32_t DragOrigin = -1;
  int32_t DragTarget = -1;
  // {list, this list, item index}.
  ZEvent<ZControlNotice> CheckChanged;
  // {list, this list, 0, x = DragOrigin, y = DragTarget}: ItemMoving runs
  // at once, inside the mouse handler; ItemsMoved is posted.
  ZEvent<ZControlNotice> ItemMoving;
  ZEvent<ZControlNotice> ItemsMoved;
  uint8_t ListFlags = kOwnsItems | kAutoSelect;
  bool ScrollPending = false;
  ZString DragType;
  int32_t ColumnCount = 1;
  int32_t ColumnWidth = 10;

 protected:
  // The first visible item at a scroll bar position (whole rows of
  // columns, the last row kept at or below the bottom of the view); -1
  // leaves the view as it is.
  virtual int32_t FirstVisibleAt(int32_t position);
  // A row's caption inside its rectangle, under the drawer flags the row
  // set: 2 pixels in from either side.
  virtual void PaintItemContent(ZControlDrawer& drawer, const ZControlContentRef& caption, const ZRect& rect,
                                int32_t index);
  bool IsValid(int32_t index) const { return Items && index >= 0 && index < Items->Count(); }
  // The opacity PaintItemContent paints a caption with: a disabled row of
  // an enabled list reads greyed (the style's disabled alpha, meant for
  // whole controls over their own disabled look, leaves almost nothing of
  // a caption on a row), and still legible: dark text keeps 3:1 against
  // the light and the grey rows of the built-in sheets.
  static constexpr uint8_t kDisabledItemAlpha = 165;
  uint8_t ItemContentAlpha = 255;
  bool PostItem(ZEvent<ZControlNotice>& event, int32_t index);
  // The height the tallest caption needs (step 2 of the row rule).
  int32_t TallestCaption();
  // The widest natural caption width.
  int32_t WidestCaption();
  // Shows the scroll bar only when rows are out of view; true when that
  // changed.
  bool UpdateScrollBarShown();

 private:
  void OnScrollBarChanged(ZControlNotice* notice);
  int32_t OnMouse(const ZControlEvent& event);
  int32_t OnKeyDown(const ZControlEvent& event);
  // Where a key moves the current item: the target, with EnabledOnly the
  // next enabled item from there in steps of stride.
  int32_t KeyTarget(int32_t target, int32_t stride) const;
  // The key-up rule, also for the keys that fall through.
  int32_t OnKeyUp(const ZControlEvent& event);
  void ReorderStep(ZPoint point);
  // ItemsMoved and SelectionChanged once, when a reordering drag ran.
  void EndReorder();
  bool PostMoved();
  void ClearAllSelected();
  void PaintItem(ZControlDrawer& drawer, const ZRect& rect, int32_t index);
};

using ZContentListBox = ZListBox<ZListItem>;
using ZTextListBox = ZListBox<ZTextListItem>;

extern template class ZListBox<ZListItem>;
extern template class ZListBox<ZTextListItem>;
extern template class ZListBox<ZMenuItem>;
