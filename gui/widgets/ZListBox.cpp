/*
 * Runs a scrolling list of rows in one or more columns, as one template for several item types.
 * Input ends in ClickItem or ReorderStep, which change Current, Anchor and the items' Selected
 * flags; ScrollToItem then adjusts FirstVisible, and RecalcLayout derives the column width and
 * visible counts. Painting and hit testing read those results, so GetItemRect and ItemAtPoint give
 * useful answers only after a layout. Single selection lives in Current alone, while multiple
 * selection uses the flags with Current as the focused row. Listeners hear of changes later
 * through the pending list, except for ItemMoving, which runs during the drag.
 */
#include "gui/widgets/ZListBox.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZScrollBar.h"
// The presets window's rows (their caption readers found by argument lookup).
#include "gui/presets/ZPresetListItem.h"
#include "gui/files/ZFileListBoxItem.h"
#include "gui/styles/ZBaseStyle.h"
#include "settings/ZSettingsNode.h"

namespace {

// Captions of the instances: content items show their content, text items
// their text as a single centred line.
constexpr uint8_t kTextCaptionFlags = 24;

// The text that identifies an item in FindItemByCaption and in saved state. Changing what an
// overload returns stops older saved entries from matching.
ZString CaptionText(const ZListItem& item) { return item.Caption.GetText(); }
ZString CaptionText(const ZTextListItem& item) { return item.Text; }
ZString CaptionText(const ZMenuItem& item) { return item.Caption.GetText(); }
// A file is known by its name, shown by its caption and picture.
ZString CaptionText(const ZFileListBoxItem& item) { return item.Name; }

// What is measured and painted for an item, which may differ from its identifying text. A text
// item builds new content on each call.
ZControlContentRef CaptionOf(const ZListItem& item) { return item.Caption; }
ZControlContentRef CaptionOf(const ZTextListItem& item) {
  return ZControlContentRef::FromString(item.Text, kTextCaptionFlags);
}
ZControlContentRef CaptionOf(const ZMenuItem& item) { return item.Caption; }
ZControlContentRef CaptionOf(const ZFileListBoxItem& item) { return item.GetContent(); }

// A list looks like an edit field: the style's inset box behind its rows,
// in whose colours the captions of unselected rows read.
constexpr int32_t kListLookType = 17;  // "edit"

// The state byte of an index outside the array: enabled, nothing else.
constexpr uint8_t kOutsideState = 0x04;

}  // namespace

template <typename Item>
ZListBox<Item>::ZListBox(ZControl* parent, const ZString& name) : ZItemList(parent, name) {
  ControlType = kListLookType;
  if (VScrollBar != nullptr) VScrollBar->Changed.AddListener(this, &ZListBox::OnScrollBarChanged);
}

// The items are not copied: a source with an array gives this list an empty one. Current, Anchor
// and the scroll position are not taken over either. The listener has to be added again because
// the base copy made a new scroll bar.
template <typename Item>
ZListBox<Item>::ZListBox(const ZListBox& source)
    : ZItemList(source),
      ListFlags(source.ListFlags),
      DragType(source.DragType),
      ColumnCount(source.ColumnCount),
      ColumnWidth(source.ColumnWidth) {
  if (source.Items) Items = std::make_unique<ZPointerArray<Item>>();
  if (VScrollBar != nullptr) VScrollBar->Changed.AddListener(this, &ZListBox::OnScrollBarChanged);
}

template <typename Item>
ZListBox<Item>::~ZListBox() {
  if (Items && !HasListFlag(kOwnsItems)) Items->DeleteAll(true, true);
}

// Returns the new item's index. Nothing is laid out or repainted here, so a caller that adds to a
// visible list has to refresh it afterwards.
template <typename Item>
int32_t ZListBox<Item>::AddItem(std::unique_ptr<Item> item) {
  if (!Items) Items = std::make_unique<ZPointerArray<Item>>();
  Items->Add(item.get());
  // Released after Add has succeeded: if Add throws, the unique_ptr still frees the item.
  item.release();
  return Items->Count() - 1;
}

// Like the base's Post, but with the row index in the notice's value. The index is the one at
// posting time; a listener that runs after rows have moved may find another item there.
template <typename Item>
bool ZListBox<Item>::PostItem(ZEvent<ZControlNotice>& event, int32_t index) {
  ZControlNotice notice;
  notice.control = this;
  notice.value = index;
  return event.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

// --- item operations

template <typename Item>
uint8_t ZListBox<Item>::GetItemState(int32_t index) const {
  return IsValid(index) ? (*Items)[index]->Header.StateByte() : kOutsideState;
}

template <typename Item>
void ZListBox<Item>::ToggleItemCheck(int32_t index, bool notify) {
  if (!IsValid(index)) return;
  ZListItemHeader& header = (*Items)[index]->Header;
  // Checks go 0 -> 1 and anything else -> 0, so a toggle clears the third
  // state.
  const uint8_t toggled = header.Check == 0 ? 1 : 0;
  // A toggle on a selected row gives the whole selection this row's new state instead of flipping
  // each row: with checks 0, 1, 0 and a click on the first, all become 1. This comes before the
  // Enabled test, so a disabled row that is selected can still pass the toggle on to the enabled
  // ones.
  if (MultiSelect() && header.Selected) {
    SetCheckOfSelected(toggled, notify);
    return;
  }
  if (!header.Enabled) return;
  // Text items also keep their check outside the header, which SetItemCheck writes. The other
  // types can be set directly, since the toggled value differs from the old one in every case.
  if constexpr (std::is_same_v<Item, ZTextListItem>) {
    SetItemCheck(index, toggled, notify);
  } else {
    header.Check = toggled;
    RepaintItem(index);
    if (notify) PostItem(CheckChanged, index);
  }
}

// Does not look at Enabled, so code and saved state can set a disabled row; the toggles make that
// test themselves. An unchanged state returns early and posts nothing.
template <typename Item>
void ZListBox<Item>::SetItemCheck(int32_t index, uint8_t state, bool notify) {
  if (!IsValid(index)) return;
  Item& item = *(*Items)[index];
  if (item.Header.Check == state) return;
  item.Header.Check = state;
  // A text item mirrors its check into the bool behind CheckValue, which must point at storage by
  // now. The third state reads as true there, as any state but 0 does.
  if constexpr (std::is_same_v<Item, ZTextListItem>) {
    *item.CheckValue = state != 0;
    item.CheckSet = 1;
  }
  RepaintItem(index);
  if (notify) PostItem(CheckChanged, index);
}

// Rows already in the wanted state are skipped, so CheckChanged is posted once for each row that
// really changes. Disabled rows keep their check.
template <typename Item>
void ZListBox<Item>::SetCheckOfSelected(uint8_t state, bool notify) {
  if (!Items || !MultiSelect()) return;
  for (int32_t i = 0; i < Items->Count(); ++i) {
    const ZListItemHeader& header = (*Items)[i]->Header;
    if (!header.Selected || !header.Enabled || header.Check == state) continue;
    SetItemCheck(i, state, notify);
  }
  Invalidate();
}

// Changes the flag of one row and leaves Current and Anchor alone. A single-selection list ignores
// the call; there SelectItem moves the selection.
template <typename Item>
void ZListBox<Item>::SetItemSelected(int32_t index, bool selected, bool notify) {
  if (!MultiSelect() || !IsValid(index)) return;
  ZListItemHeader& header = (*Items)[index]->Header;
  if (header.Selected == selected) return;
  header.Selected = selected;
  RepaintItem(index);
  if (notify) PostSelectionChanged();
}

// Disabled rows are included, and the notice is posted even when no flag changed.
template <typename Item>
void ZListBox<Item>::SetAllSelected(bool selected, bool notify) {
  if (!MultiSelect() || !Items) return;
  for (Item* item : *Items) item->Header.Selected = selected;
  if (notify) PostSelectionChanged();
  Invalidate();
}

// True for a list without items, because no row contradicts it.
template <typename Item>
bool ZListBox<Item>::AreAllSelected() const {
  if (!Items) return true;
  for (const Item* item : *Items)
    if (!item->Header.Selected) return false;
  return true;
}

// Moves the current row in both selection modes but leaves the Selected flags as they are.
// Choosing the row that is already current does nothing, so no second notice goes out.
template <typename Item>
void ZListBox<Item>::SelectItem(int32_t index, bool notify) {
  if (!IsValid(index) || index == Current) return;
  Current = Anchor = index;
  Invalidate();
  ScrollToItem(index);
  if (notify) PostSelectionChanged();
}

// Cheap for rows outside the view: GetItemRect gives them an empty rectangle and nothing is
// invalidated.
template <typename Item>
void ZListBox<Item>::RepaintItem(int32_t index) {
  if (!IsValid(index)) return;
  const ZRect rect = GetItemRect(index);
  if (!rect.IsEmpty()) InvalidateRect(rect);
}

template <typename Item>
int32_t ZListBox<Item>::FindItemByCaption(const ZString& text) const {
  if (!Items || text.IsEmpty()) return -1;
  for (int32_t i = 0; i < Items->Count(); ++i) {
    const ZString caption = CaptionText(*(*Items)[i]);
    // Comparing lengths first makes this a match of the whole caption: "Bass" does not find "Bass
    // 2". Case is ignored, and of several equal captions the first wins.
    if (caption.Length() == text.Length() && caption.CompareNoCase(0, text, 0, text.Length()) == 0) return i;
  }
  return -1;
}

// Moves one item and shifts those between: B in A B C D moved from 1 to 3 gives A C D B. Indices
// out of range are clamped to the ends. Current, Anchor and the drag indices are not adjusted,
// which is left to the caller.
template <typename Item>
void ZListBox<Item>::MoveItem(int32_t from, int32_t to) {
  if (!Items || Items->Count() == 0) return;
  const int32_t last = Items->Count() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  if (from == to) return;
  Item** data = Items->Data();
  Item* moved = data[from];
  // The source and target ranges overlap, so the direction of the copy matters: shifting down runs
  // forwards and shifting up runs backwards, or pointers would be overwritten before they are
  // read.
  if (from < to) {
    std::move(data + from + 1, data + to + 1, data + from);
  } else {
    std::move_backward(data + to, data + from, data + from + 1);
  }
  data[to] = moved;
  Invalidate();
}

template <typename Item>
int32_t ZListBox<Item>::TallestCaption() {
  if (!Items) return 0;
  ZControlDrawer measure(nullptr, ZPoint{0, 0});
  measure.control = this;
  measure.style = GetStyle();
  measure.stateFlags = GetStyleState();
  const int32_t clientWidth = ClientRect.IsEmpty() ? 0 : ClientRect.Width();
  int32_t tallest = 0;
  for (const Item* item : *Items) {
    const ZControlContentRef caption = CaptionOf(*item);
    if (!caption) continue;
    // A row that shows a check box has less width for its caption, which may then wrap and grow
    // taller.
    const int32_t width = clientWidth - (ItemChecks() && item->Header.HasCheckBox ? CheckBoxSpan() : 0);
    int32_t height = 0;
    if (width >= 1) {
      height = caption->GetHeightForWidth(caption, measure, width, nullptr);
    } else {
      int32_t natural = 0;
      // Before the first layout there is no client width to wrap to, so the natural height is
      // taken.
      caption->GetSize(caption, measure, natural, height);
    }
    tallest = std::max(tallest, height);
  }
  return tallest;
}

template <typename Item>
void ZListBox<Item>::UpdateItemHeight() {
  // Measuring every caption is the costly part, so it is skipped when a fixed height is set and
  // the rule would ignore the result.
  ApplyItemHeightRule(ItemHeightSetting > 0 ? 0 : TallestCaption(), kMetricDefaultListBoxItemHeight,
                      kMetricListBoxItemCheckBoxSize);
}

// Scrolls by the least whole number of rows that brings the item fully into view, and posts
// Scrolled if the first visible row changes. An index out of range is clamped to the nearest item.
template <typename Item>
void ZListBox<Item>::ScrollToItem(int32_t index) {
  const int32_t count = Count();
  if (count == 0) return;
  const int32_t target = std::clamp(index, 0, count - 1);
  const int32_t first = FirstVisible;
  const int32_t full = FullyVisibleCount;
  const int32_t cols = std::max(1, ColumnCount);
  if (full == 0) {
    // Not laid out yet: the next layout scrolls to the current item.
    if (first != 0) {
      FirstVisible = 0;
      Invalidate();
      Refresh();
      PostScrolled();
    }
    // Set after the Refresh above, because RecalcLayout clears this flag when it acts on it.
    ScrollPending = true;
    return;
  }
  int32_t next;
  if (target < first) {
    next = target;
  } else if (target < first + full) {
    return;
  } else {
    // The target's row becomes the last fully visible one.
    const int32_t x = target + cols - full;
    next = x - x % cols;
  }
  if (cols > 1) next -= next % cols;
  if (count < full + next) {
    // The view would run past the end.
    const int32_t y = count - 1 - full + cols;
    next = y - y % cols;
  }
  next = std::max(next, 0);
  if (next != first) {
    // Written before Refresh, since RecalcLayout hands this value to the scroll bar and then takes
    // over the bar's position.
    FirstVisible = next;
    Invalidate();
    Refresh();
    PostScrolled();
  }
  Invalidate();
}

// --- description

template <typename Item>
void ZListBox<Item>::ReadDescription(ZDataNode& node) {
  ZItemList::ReadDescription(node);
  auto flag = [&](const char* key, uint8_t bit) {
    // HasAttribute selects the attribute that GetAttribute reads, so no other lookup may come
    // between them. An absent key leaves the flag as it was.
    if (node.HasAttribute(ZHashedName(key))) SetListFlag(bit, node.GetAttribute().GetBool());
  };
  flag("multiselect", kMultiSelect);
  flag("selectonmove", kSelectOnMove);
  flag("itemmovable", kItemMovable);
  if (node.HasAttribute(ZHashedName("columncount"))) ColumnCount = std::max(1, node.GetAttribute().GetInt32());
  if (node.HasAttribute(ZHashedName("columnwidth"))) ColumnWidth = node.GetAttribute().GetInt32();
  flag("computecolumncount", kComputeColumnCount);
  // Covers items that are already in the list. Those read from child elements come later, so
  // ReadItemElements applies the key once more.
  ApplySelectedKey(node);
  if constexpr (std::is_same_v<Item, ZListItem>) ReadItemElements(node);
}

template <typename Item>
void ZListBox<Item>::ReadItemElements(ZDataNode& node) {
  // Only the caption-content list reads items from its element.
  if constexpr (std::is_same_v<Item, ZListItem>) {
    ZSubItemIterator children;
    children.Start(node, ZString("item"));
    bool any = false;
    while (children.Next()) {
      ZDataNode& child = *children.Current();
      auto item = std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString(), kTextCaptionFlags));
      item->Caption.Edit().ReadDescription(child);
      // The defaults go in before the keys are read, so an element without keys gives an enabled,
      // unchecked row that can show a check box.
      ZListItemHeader& header = item->Header;
      header.Enabled = true;
      header.HasCheckBox = true;
      if (child.HasAttribute(ZHashedName("check"))) {
        // Outside input: a value the check field cannot show reads as
        // unchecked, as from a state file.
        const int32_t check = child.GetAttribute().GetInt32();
        header.Check = static_cast<uint8_t>(check >= 0 && check <= 2 ? check : 0);
      }
      if (child.HasAttribute(ZHashedName("hascheckbox"))) header.HasCheckBox = child.GetAttribute().GetBool();
      if (child.HasAttribute(ZHashedName("enabled"))) header.Enabled = child.GetAttribute().GetBool();
      if (child.HasAttribute(ZHashedName("selected"))) header.Selected = child.GetAttribute().GetBool();
      AddItem(std::move(item));
      any = true;
    }
    // Without item elements the "checkboxes" key is not looked at either; the base class reads
    // "itemchecks" in any case.
    if (!any) return;
    // The items are there now: "selected" can name one of them.
    ApplySelectedKey(node);
    if (node.HasAttribute(ZHashedName("checkboxes"))) SetItemChecks(node.GetAttribute().GetBool());
  } else {
    (void)node;
  }
}

// In a description "selected" is a row index, while SaveState writes a caption under the same key.
// An index without an item is ignored, and no SelectionChanged is posted for the initial choice.
template <typename Item>
void ZListBox<Item>::ApplySelectedKey(ZDataNode& node) {
  if (!node.HasAttribute(ZHashedName("selected"))) return;
  const int32_t index = node.GetAttribute().GetInt32();
  if (!IsValid(index) || index == Current) return;
  Current = Anchor = index;
  Invalidate();
  ScrollToItem(index);
}

// --- layout and painting

template <typename Item>
void ZListBox<Item>::GetContentSize(int32_t& width, int32_t& height) {
  // The font comes first because the height rule reads FontItemHeight. The width is added to what
  // the caller passed in, while the height is replaced: 2 rows of 18 pixels ask for 36.
  RefreshFontItemHeight();
  UpdateItemHeight();
  // The check-box room is reserved whether or not rows show check boxes.
  width += CheckBoxSpan() * std::max(1, ColumnCount);
  height = MinVisibleRows * ItemHeight;
}

template <typename Item>
ZRect ZListBox<Item>::GetItemRect(int32_t index) const {
  const int32_t cols = std::max(1, ColumnCount);
  // With FirstVisible 6 and 3 columns, item 10 has shown = 4 and sits in column 1 of the second
  // visible row. A row cut off at the bottom still has a rectangle, since VisibleCount includes
  // it.
  const int32_t shown = index - FirstVisible;
  if (!IsValid(index) || shown < 0 || shown >= VisibleCount) return ZRect{};
  const int32_t left = ClientRect.left + ColumnWidth * (shown % cols);
  const int32_t top = ClientRect.top + ItemHeight * (shown / cols);
  return ZRect{left, top, left + ColumnWidth - 1, top + ItemHeight - 1};
}

template <typename Item>
int32_t ZListBox<Item>::ItemAtPoint(ZPoint point) const {
  if (Count() == 0 || ColumnWidth <= 0 || ItemHeight <= 0) return -1;
  const int32_t cols = std::max(1, ColumnCount);
  // A point beside the columns takes the nearest one, so the space to the right of the last column
  // still belongs to its row.
  const int32_t column = std::clamp((point.x - ClientRect.left) / ColumnWidth, 0, cols - 1);
  const int32_t dy = point.y - ClientRect.top;
  // Above the first row is no row (integer division would round to 0).
  if (dy < 0) return -1;
  // The view's bottom is not checked: a point below it names a row further down if there is one. A
  // reordering drag relies on this to scroll downwards.
  const int32_t index = FirstVisible + (dy / ItemHeight) * cols + column;
  return IsValid(index) ? index : -1;
}

template <typename Item>
ZRect ZListBox<Item>::CheckBoxRect(const ZRect& row) const {
  const int32_t left = row.left + CheckBoxMargin;
  const int32_t top = CheckBoxTop(row.top);
  return ZRect{left, top, left + CheckBoxSize - 1, top + CheckBoxSize - 1};
}

// Measures natural widths without wrapping or check-box room. Items must exist; RecalcLayout calls
// this from the branch that has tested for them.
template <typename Item>
int32_t ZListBox<Item>::WidestCaption() {
  ZControlDrawer measure(nullptr, ZPoint{0, 0});
  measure.control = this;
  measure.style = GetStyle();
  measure.stateFlags = GetStyleState();
  int32_t widest = 0;
  for (const Item* item : *Items) {
    const ZControlContentRef caption = CaptionOf(*item);
    if (!caption) continue;
    int32_t width = 0, height = 0;
    caption->GetSize(caption, measure, width, height);
    widest = std::max(widest, width);
  }
  return widest;
}

template <typename Item>
bool ZListBox<Item>::UpdateScrollBarShown() {
  const int32_t cols = std::max(1, ColumnCount);
  // Rounded up, so that 10 items in 3 columns count as 4 rows.
  const int32_t rows = (Count() + cols - 1) / cols;
  const int32_t visibleRows = FullyVisibleCount / cols;
  // A row that is partly visible does not count as shown, so the bar appears as soon as one row is
  // cut off. Before a layout with at least one full row the bar stays hidden.
  const bool wanted = FullyVisibleCount > 0 && rows > visibleRows;
  if (VScrollBar == nullptr || VScrollBar->Shown == wanted) return false;
  // Set directly: the list arranges itself again at once, its parent's
  // layout is not asked.
  VScrollBar->Shown = wanted;
  return true;
}

// Brings the derived numbers in line with the items and the client area: current row, row height,
// columns, visible counts and scroll position. The order matters, since the counts divide by the
// row height and the scroll range needs the columns.
template <typename Item>
void ZListBox<Item>::RecalcLayout() {
  if (!Items) {
    VisibleCount = FullyVisibleCount = 0;
    // Nothing to scroll: the bar disables itself.
    if (VScrollBar != nullptr) VScrollBar->SetRange(0, 0, 0, 1, false);
  } else {
    const int32_t count = Items->Count();
    // -1 is no current item (a file selector showing a folder without a
    // file) and stays so.
    if (Current != -1 || count == 0) Current = count == 0 ? 0 : std::clamp(Current, 0, count - 1);
    // Moves a disabled current row forwards to the next enabled one; when none follows, the last
    // row is taken.
    if (HasListFlag(kEnabledOnly) && count > 0 && Current >= 0) {
      int32_t next = Current;
      while (next < count && !(*Items)[next]->Header.Enabled) ++next;
      Current = next < count ? next : count - 1;
    }
    // ItemHeight must be fresh before the row counts below divide by it; they treat a height of 0
    // as no rows.
    UpdateItemHeight();
    const int32_t clientWidth = ClientRect.IsEmpty() ? 0 : ClientRect.Width();
    const int32_t clientHeight = ClientRect.IsEmpty() ? 0 : ClientRect.Height();
    // A client width of 300 and a widest caption of 80 give 300 / 100 = 3 columns.
    if (HasListFlag(kComputeColumnCount)) {
      // Captions of their natural width side by side, 20 pixels apart.
      ColumnCount = count >= 2 ? std::clamp(clientWidth / (WidestCaption() + 20), 1, count) : 1;
    }
    const int32_t cols = std::max(1, ColumnCount);
    ColumnWidth = clientWidth / cols;
    const int32_t rows = ItemHeight > 0 ? std::max(0, clientHeight / ItemHeight) : 0;
    FullyVisibleCount = rows * cols;
    // A client height of 100 with rows of 30 holds 3 full rows and a part of a fourth. In two
    // columns that makes 6 fully visible items and 8 visible ones.
    VisibleCount = FullyVisibleCount + (ItemHeight > 0 && clientHeight % ItemHeight != 0 ? cols : 0);
    if (VScrollBar != nullptr) {
      // The bar counts rows, not items. Reading its position back also puts FirstVisible on the
      // start of a row: with 3 columns, 7 becomes position 2 and then 6.
      VScrollBar->SetRange(0, (count + cols - 1) / cols - 1, FirstVisible / cols, std::max(1, rows), false);
      FirstVisible = cols * VScrollBar->Position;
    }
    // Keeps at least one row selected in a list that asks for it. It runs after the counts are
    // set, because RepaintItem needs the row's rectangle.
    if (MultiSelect() && HasListFlag(kAutoSelect) && IsValid(Current)) {
      bool any = false;
      for (const Item* item : *Items) any = any || item->Header.Selected;
      if (!any) {
        (*Items)[Current]->Header.Selected = true;
        RepaintItem(Current);
      }
    }
  }
  if (ScrollPending) {
    // Cleared first: ScrollToItem may come back here through Refresh and would otherwise start
    // over. If there is still no full row, it sets the flag again.
    ScrollPending = false;
    ScrollToItem(Current);
  }
  Invalidate();
}

// Turns a scroll-bar position into the first item to show. With 10 items, 3 columns and 6 fully
// visible, the last row starts at 9 and the result is at most 9 - 3 = 6. The outer max makes it 0
// when everything fits or the list is empty.
template <typename Item>
int32_t ZListBox<Item>::FirstVisibleAt(int32_t position) {
  const int32_t cols = std::max(1, ColumnCount);
  int32_t first = cols * position;
  first -= first % cols;
  // The last row of items stays at or below the bottom of the view.
  const int32_t lastRowStart = Count() - 1 - (Count() - 1) % cols;
  return std::max(0, std::min(first, lastRowStart - std::max(0, FullyVisibleCount - cols)));
}

template <typename Item>
void ZListBox<Item>::OnScrollBarChanged(ZControlNotice* notice) {
  (void)notice;
  if (VScrollBar == nullptr) return;
  const int32_t first = FirstVisibleAt(VScrollBar->Position);
  // A notice that does not change the first row ends here, without another layout or a Scrolled
  // post.
  if (first < 0 || first == FirstVisible) return;
  FirstVisible = first;
  Invalidate();
  RecalcLayout();
  PostScrolled();
}

template <typename Item>
void ZListBox<Item>::UpdateVisibleRect() {
  ZItemList::UpdateVisibleRect();
  // Row positions are about to change, so the indices of a drag under way are dropped.
  DragOrigin = DragTarget = -1;
  RecalcLayout();
  // Showing or hiding the bar changes the room left for the rows, so the base arranges again and
  // the rows are counted anew. This is done once and not in a loop, so a bar that is needed at
  // just one of the two widths cannot make the layout flip back and forth.
  if (UpdateScrollBarShown()) {
    ZItemList::UpdateVisibleRect();
    RecalcLayout();
  }
}

template <typename Item>
void ZListBox<Item>::Refresh() {
  RecalcLayout();
}

template <typename Item>
void ZListBox<Item>::PaintContent(ZControlDrawer& drawer) {
  if (GetStyle() == nullptr || Count() == 0 || ItemHeight <= 0) return;
  const ZRect clip = ZRect::Intersect(drawer.GetClipRect(), ClientRect);
  if (clip.IsEmpty()) return;
  ZClipGuard guard(drawer, clip, false);
  for (int32_t i = 0; i < VisibleCount; ++i) {
    const int32_t index = FirstVisible + i;
    // The last page may have fewer items than places.
    if (index >= Count()) break;
    const ZRect row = GetItemRect(index);
    if (row.top > ClientRect.bottom) break;
    const ZRect part = ZRect::Intersect(row, clip);
    if (part.IsEmpty()) continue;
    // Each row is clipped to its own rectangle, so that a long caption cannot run into the next
    // row or column.
    guard.SetClipRect(part, false);
    PaintItem(drawer, row, index);
  }
  // A selected row's painter inverts the look for its caption; the control
  // gets its own look back.
  SetLookInverted((InversionFlags & kSavedLookInvertedFlag) != 0);
}

template <typename Item>
void ZListBox<Item>::PaintItem(ZControlDrawer& drawer, const ZRect& rect, int32_t index) {
  ZStyles* style = GetStyle();
  const Item& item = *(*Items)[index];
  uint8_t state = item.Header.StateByte();
  // Single selection does not maintain the Selected flags, so the current row gets its state bit
  // here.
  if (!MultiSelect() && index == Current) state |= 0x08;
  const uint8_t ownFlags = GetStyleState();
  uint8_t drawFlags = ownFlags;
  // Background and check box of a disabled item are drawn without flag bit 0, as they are for a
  // control that lacks it.
  if (!item.Header.Enabled) drawFlags = static_cast<uint8_t>(drawFlags & ~1);
  const uint8_t savedFlags = drawer.GetStateFlags();
  drawer.SetStateFlags(drawFlags);
  style->PaintListItemBackground(this, drawer, rect, state, index == Current);
  ZRect text = rect;
  if (ItemChecks() && item.Header.HasCheckBox) {
    const ZRect box = CheckBoxRect(rect);
    style->PaintControlCheckBox(this, drawer, item.Header.Check & 3, box);
    // With a row at 10, a margin of 4 and a box of 13 the box covers 14 to 26 and the caption area
    // starts at 31, which is CheckBoxSpan to the right of the row.
    text.left = box.right + 1 + CheckBoxMargin;
  }
  // Inside an enabled control the caption of a disabled item is drawn with the control's own flags
  // and a lower alpha. In a disabled control the flags alone change the look, and a caption is not
  // dimmed twice.
  const bool greyed = !item.Header.Enabled && (ownFlags & 1) != 0;
  drawer.SetStateFlags(greyed ? ownFlags : drawFlags);
  // Passed to PaintItemContent through the member and put back to 255 right after, so that it does
  // not dim the next row.
  ItemContentAlpha = greyed ? kDisabledItemAlpha : 255;
  PaintItemContent(drawer, CaptionOf(item), text, index);
  ItemContentAlpha = 255;
  drawer.SetStateFlags(savedFlags);
}

template <typename Item>
void ZListBox<Item>::PaintItemContent(ZControlDrawer& drawer, const ZControlContentRef& caption, const ZRect& rect,
                                      int32_t index) {
  (void)index;
  ZRect text = rect;
  text.left += 2;
  text.right -= 2;
  // A rectangle of fewer than 5 pixels is used up by the 2 pixels taken from each side, and
  // nothing is painted.
  if (caption && text.right >= text.left) caption->Paint(caption, drawer, text, nullptr, ItemContentAlpha);
}

// The cursor differs only over a check box, and there it depends on whether the item is enabled.
template <typename Item>
int32_t ZListBox<Item>::GetCursorAt(ZPoint point) {
  if (ItemChecks()) {
    const int32_t index = ItemAtPoint(point);
    if (index >= 0 && (*Items)[index]->Header.HasCheckBox && CheckBoxRect(GetItemRect(index)).Contains(point.x, point.y))
      return (*Items)[index]->Header.Enabled ? 4 : 5;
  }
  return ZItemList::GetCursorAt(point);
}

// --- input

template <typename Item>
bool ZListBox<Item>::PostMoved() {
  // The notice reports the whole drag: x is the index where the current row started and y the one
  // it reached.
  ZControlNotice notice;
  notice.control = this;
  notice.x = DragOrigin;
  notice.y = DragTarget;
  return ItemsMoved.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

template <typename Item>
void ZListBox<Item>::EndReorder() {
  // DragOrigin is set by the first real step of a reorder, so a plain click posts nothing.
  // Clearing it below lets the left-up and capture-lost events both call this without a double
  // notice.
  if (DragOrigin < 0) return;
  PostMoved();
  DragOrigin = -1;
  PostSelectionChanged();
}

// Changes the flags alone: repainting and notices are left to the caller, which must also know
// that Items exists.
template <typename Item>
void ZListBox<Item>::ClearAllSelected() {
  for (Item* item : *Items) item->Header.Selected = false;
}

template <typename Item>
int32_t ZListBox<Item>::OnEvent(const ZControlEvent& event) {
  // An empty list leaves everything to the base, so the handlers below can use Items without
  // testing it.
  if (Count() == 0) return ZItemList::OnEvent(event);
  if (event.IsMouse()) return OnMouse(event);
  if (event.type == ZControlEvent::kKeyDown) return OnKeyDown(event);
  if (event.type == ZControlEvent::kKeyUp) return OnKeyUp(event);
  return ZItemList::OnEvent(event);
}

template <typename Item>
int32_t ZListBox<Item>::OnMouse(const ZControlEvent& event) {
  const ZPoint point = EventPoint(event);
  const bool inside = !ClientRect.IsEmpty() && ClientRect.Contains(point.x, point.y);
  const bool selectOnMove = HasListFlag(kSelectOnMove);
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kLeftDoubleClick:
    case ZControlEvent::kMove: {
      if (event.type == ZControlEvent::kMove && !selectOnMove) {
        if (!MousePressed) return 1;
        // The button is held: the move can start a drag to another control, reorder the rows, or
        // both, as the flags say. After a double click it does not reorder.
        const int32_t under = ItemAtPoint(point);
        if (HasListFlag(kDragOut) && under >= 0) StartDragDrop(this, DragType);
        if (!PressedByDoubleClick && HasListFlag(kItemMovable)) ReorderStep(point);
        return 1;
      }
      // A hover of a select-on-move list picks like a press, but toggles
      // no check box: it is no click.
      const bool click = event.type != ZControlEvent::kMove;
      if (click) {
        PressedByDoubleClick = event.type == ZControlEvent::kLeftDoubleClick;
        // Forgotten even for a press outside the rows, so that an old drag cannot be reported by
        // the next left-up.
        DragOrigin = DragTarget = -1;
      }
      if (!inside) return 1;
      if (click) MousePressed = true;
      const int32_t index = ItemAtPoint(point);
      if (index < 0) return 1;
      const ZListItemHeader& header = (*Items)[index]->Header;
      // A press on the check box toggles it and leaves the current row alone. The second press of
      // a double click arrives as its own event type and is treated as a click on the row.
      if (event.type == ZControlEvent::kLeftDown && ItemChecks() && header.HasCheckBox &&
          CheckBoxRect(GetItemRect(index)).Contains(point.x, point.y)) {
        ToggleItemCheck(index, true);
        return 1;
      }
      if (HasListFlag(kEnabledOnly) && !header.Enabled) return 1;
      ClickItem(event, index);
      return 1;
    }
    case ZControlEvent::kRightDown:
    case ZControlEvent::kRightUp: {
      const int32_t index = ItemAtPoint(point);
      if (index >= 0) ClickItem(event, index);
      return 1;
    }
    case ZControlEvent::kLeftUp: {
      // Both flags are cleared before the reorder is reported and before leaving for a point
      // outside, so later moves do not continue the drag.
      MousePressed = PressedByDoubleClick = false;
      EndReorder();
      if (!inside) return ZItemList::OnEvent(event);
      const int32_t index = ItemAtPoint(point);
      if (index == Current) ClickItem(event, index);
      return 1;
    }
    case ZControlEvent::kWheel: {
      if ((event.modifiers & (ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey)) != 0)
        return ZItemList::OnEvent(event);
      if (selectOnMove) return 1;
      // With a scroll bar the wheel scrolls the view; without one it moves the current row.
      if (VScrollBar != nullptr && VScrollBar->Shown) return VScrollBar->OnEvent(event);
      const int32_t delta = event.value;
      int32_t step = 0;
      // 240 gives step -2, two rows up. A delta below 120, as from a fine wheel, still moves one
      // row: 30 gives -1 and -30 gives 1.
      if (delta >= 120 || delta <= -120) {
        step = -(delta / 120);
      } else if (delta != 0) {
        step = delta > 0 ? -1 : 1;
      }
      // A step past either end is an invalid index, which ClickItem ignores.
      ClickItem(event, Current + step);
      return 1;
    }
    case ZControlEvent::kCaptureLost:
      MousePressed = false;
      EndReorder();
      return ZItemList::OnEvent(event);
    default:
      return ZItemList::OnEvent(event);
  }
}

// Finds the row a key leads to. With rows 3 and 4 disabled, the down key at row 2 targets 3 and
// goes on to 5. A stride of one row of columns keeps the search in the same column. Without
// kEnabledOnly the target is returned as it is, even out of range.
template <typename Item>
int32_t ZListBox<Item>::KeyTarget(int32_t target, int32_t stride) const {
  const int32_t n = Count();
  if (!HasListFlag(kEnabledOnly) || n == 0) return target;
  // Disabled items cannot become current: the key goes on past them, and
  // with none enabled that way the current item stays.
  int32_t i = std::clamp(target, 0, n - 1);
  while (i >= 0 && i < n && !(*Items)[i]->Header.Enabled) i += stride;
  return i >= 0 && i < n ? i : Current;
}

// Handles the key itself and returns 1, or passes the event on through OnKeyUp, which knows the
// keys this list claims. The two must agree, so that the press and release of one key go to the
// same control.
template <typename Item>
int32_t ZListBox<Item>::OnKeyDown(const ZControlEvent& event) {
  const bool multi = MultiSelect();
  const int32_t count = Count();
  switch (event.keyCode) {
    case ZControlEvent::kEnterKey: {
      if (multi) {
        // In a multi-selection list Enter flips the current row's selection; check boxes and
        // ItemActivated play no part in that mode.
        if (IsValid(Current)) {
          ZListItemHeader& header = (*Items)[Current]->Header;
          header.Selected = !header.Selected;
          RepaintItem(Current);
          PostSelectionChanged();
        }
        return 1;
      }
      if (ItemChecks() && IsValid(Current) && (*Items)[Current]->Header.HasCheckBox) {
        ToggleItemCheck(Current, true);
        return 1;
      }
      // The post fails when nobody listens, and Enter then goes on to the base.
      if (PostItemActivated()) return 1;
      return OnKeyUp(event);
    }
    case ZControlEvent::kEscapeKey:
      if (!multi) return OnKeyUp(event);
      ClearAllSelected();
      Invalidate();
      return 1;
    case ZControlEvent::kPageUpKey:
      ClickItem(event, KeyTarget(Current - VisibleCount, -1));
      return 1;
    case ZControlEvent::kPageDownKey:
      ClickItem(event, KeyTarget(Current + VisibleCount, 1));
      return 1;
    // The end key searches backwards and the home key forwards, so each finds the outermost
    // enabled row.
    case ZControlEvent::kEndKey:
      ClickItem(event, KeyTarget(count - 1, -1));
      return 1;
    case ZControlEvent::kHomeKey:
      ClickItem(event, KeyTarget(0, 1));
      return 1;
    case ZControlEvent::kLeftKey:
      if (ColumnCount > 1) ClickItem(event, KeyTarget(Current - 1, -1));
      return 1;
    case ZControlEvent::kRightKey:
      if (ColumnCount > 1) ClickItem(event, KeyTarget(Current + 1, 1));
      return 1;
    // ColumnCount items make one row, so up and down stay in their column.
    case ZControlEvent::kUpKey:
      ClickItem(event, KeyTarget(Current - ColumnCount, -std::max(1, ColumnCount)));
      return 1;
    case ZControlEvent::kDownKey:
      ClickItem(event, KeyTarget(Current + ColumnCount, std::max(1, ColumnCount)));
      return 1;
    case ZControlEvent::kDeleteKey:
      if (DeleteSelected()) return 1;
      return OnKeyUp(event);
    case ZControlEvent::kAKey:
      if (multi && (event.modifiers & ZControlEvent::kControlKey) != 0) {
        for (Item* item : *Items) item->Header.Selected = true;
        Invalidate();
        PostSelectionChanged();
        return 1;
      }
      return OnKeyUp(event);
    default:
      return OnKeyUp(event);
  }
}

template <typename Item>
int32_t ZListBox<Item>::OnKeyUp(const ZControlEvent& event) {
  switch (event.keyCode) {
    case ZControlEvent::kPageUpKey:
    case ZControlEvent::kPageDownKey:
    case ZControlEvent::kEndKey:
    case ZControlEvent::kHomeKey:
    case ZControlEvent::kLeftKey:
    case ZControlEvent::kRightKey:
    case ZControlEvent::kUpKey:
    case ZControlEvent::kDownKey:
    case ZControlEvent::kDeleteKey:
      return 1;
    case ZControlEvent::kEscapeKey:
      if (MultiSelect()) return 1;
      break;
    case ZControlEvent::kEnterKey:
      // The same cases in which OnKeyDown uses Enter itself; a listener on ItemActivated stands
      // for the successful post there.
      if (MultiSelect() || (ItemChecks() && IsValid(Current) && (*Items)[Current]->Header.HasCheckBox) ||
          ItemActivated.ListenerCount() > 0)
        return 1;
      break;
    default:
      break;
  }
  return ZItemList::OnEvent(event);
}

// Applies a click, a key or a wheel step to the selection. Invalid indices are ignored, so callers
// may pass a computed one. In single selection a click on the current row posts nothing, while a
// multi-selection list posts SelectionChanged after each accepted click.
template <typename Item>
void ZListBox<Item>::ClickItem(const ZControlEvent& event, int32_t index) {
  if (event.type == ZControlEvent::kLeftUp || !IsValid(index)) return;
  if (!MultiSelect()) {
    if (index == Current) return;
    Current = Anchor = index;
    Invalidate();
    ScrollToItem(index);
    PostSelectionChanged();
    return;
  }
  ZListItemHeader& header = (*Items)[index]->Header;
  // Moves the anchor along with the current row, so that the next click with Shift extends from
  // here.
  const auto makeCurrent = [&] {
    RepaintItem(index);
    Current = Anchor = index;
    Invalidate();
    ScrollToItem(index);
  };
  if ((event.modifiers & ZControlEvent::kShiftKey) != 0) {
    ClearAllSelected();
    Invalidate();
    // The anchor stays where it was and only Current moves: with the anchor at 2, a click at 5
    // selects 2 to 5 and a following one at 0 selects 0 to 2. An anchor of -1 starts the range at
    // 0.
    const int32_t from = std::min(Anchor, index);
    const int32_t to = std::max(Anchor, index);
    for (int32_t i = std::max(0, from); i <= to && i < Count(); ++i) {
      (*Items)[i]->Header.Selected = true;
      RepaintItem(i);
    }
    RepaintItem(index);
    RepaintItem(Current);
    Current = index;
  } else if ((event.modifiers & ZControlEvent::kControlKey) != 0) {
    header.Selected = !header.Selected;
    makeCurrent();
  } else if (index != Current) {
    // A window dragged by its body keeps a selection that is grabbed again.
    ClearAllSelected();
    header.Selected = true;
    makeCurrent();
  } else if (!header.Selected) {
    ClearAllSelected();
    header.Selected = true;
    makeCurrent();
  } else {
    // A click on a current row that is selected keeps the selection, so the block can be dragged.
    // When every row is selected the click clears them all, this one included.
    if (AreAllSelected()) ClearAllSelected();
    makeCurrent();
  }
  PostSelectionChanged();
}

// One step of a drag: the current row, or the selected block, moves to the row under the pointer.
// Pointer moves within the current row do nothing.
template <typename Item>
void ZListBox<Item>::ReorderStep(ZPoint point) {
  const int32_t index = ItemAtPoint(point);
  if (index < 0 || index == Current) return;
  // Remembered at the first step alone, so the final notice gives the position before the whole
  // drag.
  if (DragOrigin < 0) DragOrigin = Current;
  const int32_t last = Count() - 1;
  if (!MultiSelect()) {
    MoveItem(Current, index);
  } else {
    const int32_t delta = index - Current;
    // The selected block keeps its order and stops at the ends.
    if (delta >= 0) {
      int32_t limit = last + 1;
      // Going down starts at the last selected row, so a moved item is not met again. In A B C D E
      // with B and C selected, C current and a delta of 2, C goes to 4 and B to 3, which gives A D
      // E B C. The limit keeps two rows from landing on the same place at the end.
      for (int32_t i = last; i >= 0; --i) {
        if (!(*Items)[i]->Header.Selected) continue;
        const int32_t to = std::max(0, std::min(i + delta, limit - 1));
        MoveItem(i, to);
        limit = to;
      }
    } else {
      // The mirror case: moving up starts at the first selected row, and each next one stays below
      // it.
      int32_t limit = -1;
      for (int32_t i = 0; i <= last; ++i) {
        if (!(*Items)[i]->Header.Selected) continue;
        const int32_t to = std::min(last, std::max(i + delta, limit + 1));
        MoveItem(i, to);
        limit = to;
      }
    }
  }
  Current = Anchor = DragTarget = index;
  ScrollToItem(index);
  Invalidate();
  ZControlNotice notice;
  notice.control = this;
  notice.x = DragOrigin;
  notice.y = DragTarget;
  // Runs the listeners at once, during the drag; ItemsMoved follows deferred when the drag has
  // ended.
  ItemMoving.ExecuteImmediately(&notice);
}

template <typename Item>
void ZListBox<Item>::OnDragDropFinished(ZControl* target, const ZString& text, ZPoint point, bool accepted) {
  (void)text, (void)point;
  MousePressed = false;
  // Dropped on another control: the reorder is forgotten and no ItemsMoved is posted. A drop on
  // this list, or a refused one, ends like a normal reorder.
  if (accepted && target != this) {
    DragOrigin = -1;
    return;
  }
  EndReorder();
}

// --- saved state

template <typename Item>
bool ZListBox<Item>::SaveState(ZDataNode& node) {
  bool wrote = ZItemList::SaveState(node);
  if (IsValid(Current)) {
    // Rows are saved by caption and not by index, so the state survives a different order. This
    // needs distinct captions: loading gives an entry to the first row that matches. A row without
    // a caption is not saved.
    const ZString caption = CaptionText(*(*Items)[Current]);
    if (!caption.IsEmpty()) {
      node.SetAttribute(ZHashedName("selected"), ZVariant(caption));
      wrote = true;
    }
  }
  const bool checks = ItemChecks();
  const bool multi = MultiSelect();
  if (Items && (checks || multi)) {
    for (const Item* item : *Items) {
      const ZString caption = CaptionText(*item);
      const bool checked = checks && (item->Header.Check & 3) != 0;
      const bool selected = multi && item->Header.Selected;
      // Rows with nothing checked or selected are left out, which works because LoadState resets
      // all rows first.
      if (caption.IsEmpty() || (!checked && !selected)) continue;
      ZDataNode* child = node.AppendSubItem(ZString("item"));
      child->SetAttribute(ZHashedName("id"), ZVariant(caption));
      if (checked) child->SetAttribute(ZHashedName("check"), ZVariant(static_cast<int32_t>(item->Header.Check & 3)));
      if (selected) child->SetAttribute(ZHashedName("selected"), ZVariant(int32_t{1}));
      wrote = true;
    }
  }
  return wrote;
}

template <typename Item>
void ZListBox<Item>::LoadState(ZDataNode& node) {
  ZItemList::LoadState(node);
  if (!Items) return;
  // The saved state lists only rows that are checked or selected, so everything else has to start
  // from cleared flags.
  for (Item* item : *Items) {
    item->Header.Check = 0;
    item->Header.Selected = false;
  }
  if (node.HasAttribute(ZHashedName("selected"))) {
    // A caption that no longer exists gives -1 and leaves the current row as it is.
    const int32_t index = FindItemByCaption(node.GetAttribute().GetString());
    if (index >= 0 && index != Current) {
      Current = Anchor = index;
      Invalidate();
      ScrollToItem(index);
      PostSelectionChanged();
    }
  }
  ZSubItemIterator children;
  children.Start(node, ZString("item"));
  while (children.Next()) {
    ZDataNode& child = *children.Current();
    if (!child.HasAttribute(ZHashedName("id"))) continue;
    const int32_t index = FindItemByCaption(child.GetAttribute().GetString());
    if (index < 0) continue;
    ZListItemHeader& header = (*Items)[index]->Header;
    if (ItemChecks() && header.HasCheckBox) {
      // An entry saved only for its selection has no check, which reads as unchecked.
      int32_t check = child.HasAttribute(ZHashedName("check")) ? child.GetAttribute().GetInt32() : 0;
      // A state file is outside input: only the three check states paint.
      if (check < 0 || check > 2) check = 0;
      if (check != header.Check) SetItemCheck(index, static_cast<uint8_t>(check), true);
    }
    if (MultiSelect()) {
      const bool selected = child.HasAttribute(ZHashedName("selected")) && child.GetAttribute().GetInt32() != 0;
      if (selected != header.Selected) {
        header.Selected = selected;
        RepaintItem(index);
        PostSelectionChanged();
      }
    }
  }
}

// Describes the list as it is set up now: the title and some of the lines depend on the selection
// mode and on whether items can be moved.
template <typename Item>
void ZListBox<Item>::ExportHelpInfo(ZDataNode& node) {
  ZItemList::ExportHelpInfo(node);
  const bool multi = MultiSelect();
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString(multi ? "Multi-selection listbox" : "Listbox")));
  const auto line = [&](const char* text) {
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(text));
  };
  line("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
       "checked/unchecked.");
  if (HasListFlag(kItemMovable))
    line("<control>Left mouse button drag</control> changes the order of items by moving the selected item(s).");
  line("<control>Mouse-wheel</control> scrolls the view.");
  line("<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
       "selection.");
  line("<control>Space</control> checks or unchecks the selected item(s).");
  line("<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
  if (multi) {
    line("<control>Click with Ctrl</control> inverts the items selection state.");
    line("<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
  }
}
// The member definitions are in this source file, so each item type used elsewhere needs a line
// here. A new type also needs CaptionText and CaptionOf overloads that the template can find.
template class ZListBox<ZListItem>;
template class ZListBox<ZTextListItem>;
template class ZListBox<ZMenuItem>;
template class ZListBox<ZPresetListItem>;
template class ZListBox<ZFileListBoxItem>;
