#include "gui/widgets/ZListBox.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/styles/ZBaseStyle.h"

namespace {

// Captions of the instances: content items show their content, text items
// their text as a single centred line.
constexpr uint8_t kTextCaptionFlags = 24;

ZString CaptionText(const ZListItem& item) { return item.Caption.GetText(); }
ZString CaptionText(const ZTextListItem& item) { return item.Text; }
ZString CaptionText(const ZMenuItem& item) { return item.Caption.GetText(); }

ZControlContentRef CaptionOf(const ZListItem& item) { return item.Caption; }
ZControlContentRef CaptionOf(const ZTextListItem& item) {
  return ZControlContentRef::FromString(item.Text, kTextCaptionFlags);
}
ZControlContentRef CaptionOf(const ZMenuItem& item) { return item.Caption; }

// A list looks like an edit field: the style's inset box behind its rows,
// in whose colours the captions of unselected rows read.
constexpr int32_t kListLookType = 17;  // "edit"

// The state byte of an index outside the array: enabled, nothing else.
constexpr uint8_t kOutsideState = 0x04;

}  // namespace

template <typename Item>
ZListBox<Item>::ZListBox(ZControl* parent, const ZString& name) : ZItemList(parent, name) {
  ControlType = kListLookType;
}

template <typename Item>
int32_t ZListBox<Item>::AddItem(std::unique_ptr<Item> item) {
  if (!Items) Items = std::make_unique<ZPointerArray<Item>>();
  Items->Add(item.get());
  item.release();
  return Items->Count() - 1;
}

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
  if (MultiSelect && header.Selected) {
    SetCheckOfSelected(toggled, notify);
    return;
  }
  if (!header.Enabled) return;
  if constexpr (std::is_same_v<Item, ZTextListItem>) {
    SetItemCheck(index, toggled, notify);
  } else {
    header.Check = toggled;
    RepaintItem(index);
    if (notify) PostItem(CheckChanged, index);
  }
}

template <typename Item>
void ZListBox<Item>::SetItemCheck(int32_t index, uint8_t state, bool notify) {
  if (!IsValid(index)) return;
  Item& item = *(*Items)[index];
  if (item.Header.Check == state) return;
  item.Header.Check = state;
  if constexpr (std::is_same_v<Item, ZTextListItem>) {
    *item.CheckValue = state != 0;
    item.CheckSet = 1;
  }
  RepaintItem(index);
  if (notify) PostItem(CheckChanged, index);
}

template <typename Item>
void ZListBox<Item>::SetCheckOfSelected(uint8_t state, bool notify) {
  if (!Items || !MultiSelect) return;
  for (int32_t i = 0; i < Items->Count(); ++i) {
    const ZListItemHeader& header = (*Items)[i]->Header;
    if (!header.Selected || !header.Enabled || header.Check == state) continue;
    SetItemCheck(i, state, notify);
  }
  Invalidate();
}

template <typename Item>
void ZListBox<Item>::SetItemSelected(int32_t index, bool selected, bool notify) {
  if (!MultiSelect || !IsValid(index)) return;
  ZListItemHeader& header = (*Items)[index]->Header;
  if (header.Selected == selected) return;
  header.Selected = selected;
  RepaintItem(index);
  if (notify) PostSelectionChanged();
}

template <typename Item>
void ZListBox<Item>::SetAllSelected(bool selected, bool notify) {
  if (!MultiSelect || !Items) return;
  for (Item* item : *Items) item->Header.Selected = selected;
  if (notify) PostSelectionChanged();
  Invalidate();
}

template <typename Item>
bool ZListBox<Item>::AreAllSelected() const {
  if (!Items) return true;
  for (const Item* item : *Items)
    if (!item->Header.Selected) return false;
  return true;
}

template <typename Item>
void ZListBox<Item>::SelectItem(int32_t index, bool notify) {
  if (!IsValid(index) || index == Current) return;
  Current = Anchor = index;
  Invalidate();
  ScrollToItem(index);
  if (notify) PostSelectionChanged();
}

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
    if (caption.Length() == text.Length() && caption.CompareNoCase(0, text, 0, text.Length()) == 0) return i;
  }
  return -1;
}

template <typename Item>
void ZListBox<Item>::MoveItem(int32_t from, int32_t to) {
  if (!Items || Items->Count() == 0) return;
  const int32_t last = Items->Count() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  if (from == to) return;
  Item** data = Items->Data();
  Item* moved = data[from];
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
    const int32_t width = clientWidth - (ItemChecks() && item->Header.HasCheckBox ? CheckBoxSpan() : 0);
    int32_t height = 0;
    if (width >= 1) {
      height = caption->GetHeightForWidth(caption, measure, width, nullptr);
    } else {
      int32_t natural = 0;
      caption->GetSize(caption, measure, natural, height);
    }
    tallest = std::max(tallest, height);
  }
  return tallest;
}

template <typename Item>
void ZListBox<Item>::UpdateItemHeight() {
  ApplyItemHeightRule(ItemHeightSetting > 0 ? 0 : TallestCaption(), kMetricDefaultListBoxItemHeight,
                      kMetricListBoxItemCheckBoxSize);
}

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
    FirstVisible = next;
    Invalidate();
    Refresh();
    PostScrolled();
  }
  Invalidate();
}

// --- layout and painting

template <typename Item>
void ZListBox<Item>::GetContentSize(int32_t& width, int32_t& height) {
  RefreshFontItemHeight();
  UpdateItemHeight();
  // The check-box room is reserved whether or not rows show check boxes.
  width += CheckBoxSpan() * std::max(1, ColumnCount);
  height = MinVisibleRows * ItemHeight;
}

template <typename Item>
ZRect ZListBox<Item>::GetItemRect(int32_t index) const {
  const int32_t cols = std::max(1, ColumnCount);
  if (!IsValid(index) || index < FirstVisible || ItemHeight <= 0 || ClientRect.IsEmpty()) return ZRect{};
  const int32_t shown = index - FirstVisible;
  const int32_t columnWidth = ClientRect.Width() / cols;
  const int32_t left = ClientRect.left + (shown % cols) * columnWidth;
  const int32_t top = ClientRect.top + (shown / cols) * ItemHeight;
  return ZRect{left, top, left + columnWidth - 1, top + ItemHeight - 1};
}

template <typename Item>
bool ZListBox<Item>::UpdateScrollBarShown() {
  const int32_t cols = std::max(1, ColumnCount);
  const int32_t rows = (Count() + cols - 1) / cols;
  const int32_t visibleRows = FullyVisibleCount / cols;
  const bool wanted = FullyVisibleCount > 0 && rows > visibleRows;
  if (VScrollBar == nullptr || VScrollBar->Shown == wanted) return false;
  // Set directly: the list arranges itself again at once, its parent's
  // layout is not asked.
  VScrollBar->Shown = wanted;
  return true;
}

template <typename Item>
void ZListBox<Item>::LayOutRows() {
  const int32_t cols = std::max(1, ColumnCount);
  const int32_t rows = ItemHeight > 0 && !ClientRect.IsEmpty() ? ClientRect.Height() / ItemHeight : 0;
  FullyVisibleCount = rows * cols;
  if (ScrollPending && FullyVisibleCount > 0) {
    ScrollPending = false;
    if (Current >= 0) ScrollToItem(Current);
  }
  // The bar counts rows: all of them, those in view, the first shown.
  if (VScrollBar != nullptr && rows > 0)
    VScrollBar->SetRange(0, std::max(0, (Count() + cols - 1) / cols - 1), FirstVisible / cols, rows, false);
}

template <typename Item>
void ZListBox<Item>::UpdateVisibleRect() {
  ZItemList::UpdateVisibleRect();
  LayOutRows();
  if (UpdateScrollBarShown()) {
    ZItemList::UpdateVisibleRect();
    LayOutRows();
  }
}

template <typename Item>
void ZListBox<Item>::Refresh() {
  LayOutRows();
  Invalidate();
}

template <typename Item>
void ZListBox<Item>::PaintContent(ZControlDrawer& drawer) {
  ZStyles* style = GetStyle();
  if (style == nullptr || !Items || ItemHeight <= 0) return;
  const int32_t last = std::min(Count(), FirstVisible + FullyVisibleCount + std::max(1, ColumnCount));
  for (int32_t i = FirstVisible; i < last; ++i) {
    const Item& item = *(*Items)[i];
    const ZRect row = GetItemRect(i);
    if (row.IsEmpty() || row.top > ClientRect.bottom) break;
    const uint8_t state = item.Header.StateByte();
    style->PaintListItemBackground(this, drawer, row, state, i == Current && IsFocused());
    ZRect text = row;
    if (ItemChecks() && item.Header.HasCheckBox) {
      const int32_t top = CheckBoxTop(row.top);
      const ZRect box{row.left + CheckBoxMargin, top, row.left + CheckBoxMargin + CheckBoxSize - 1,
                      top + CheckBoxSize - 1};
      style->PaintControlCheckBox(this, drawer, item.Header.Check & 3, box);
      text.left += CheckBoxSpan();
    }
    const ZControlContentRef caption = CaptionOf(item);
    if (caption) caption->Paint(caption, drawer, text, nullptr, 255);
  }
  // A selected row's painter inverts the look for its caption; the control
  // gets its own look back.
  SetLookInverted((InversionFlags & kSavedLookInvertedFlag) != 0);
}

template class ZListBox<ZListItem>;
template class ZListBox<ZTextListItem>;
template class ZListBox<ZMenuItem>;
