// The item-list base: what every control with a vertical run of equally
// high rows shares (list boxes, tree controls, pop-up menus). It holds no
// items; it keeps the row height and how it is derived, the optional check
// boxes in front of the rows, the rows the minimal height asks room for,
// the vertical scroll bar and three events.
//
// Row height (UpdateItemHeight for trees; the list boxes run the same rule
// with the list metrics and their measured captions):
//   1. ItemHeightSetting > 0: the setting, scaled vertically unless
//      UnscaledItemHeight, and at least FontItemHeight;
//   2. else (lists only) the tallest caption, which the list measures;
//   3. at least the style's default row height, scaled vertically;
//   4. CheckBoxSize = the style's check-box size, scaled horizontally.
// Scaling is the window style's: unchanged within 0.01 of 1. The metric
// pairs are the style's "DefaultListBoxItemHeight" and
// "ListBoxItemCheckBoxSize" (lists) and "DefaultTreeItemHeight" and
// "TreeItemCheckBoxSize" (trees); a style sheet without one gives the base
// style's default. Until the first measure ItemHeight and CheckBoxSize
// are 0; every measure recomputes them, so a change of style, scale or
// font shows at the next layout.
//
// Description keys: "itemchecks" (flag), "itemheight" and
// "minvisiblerows" (integers; a negative value is taken as 0, which means
// automatic rows and no rows).
//
// SelectionChanged, Scrolled and ItemActivated are posted deferred on the
// global pending list with {list, this list, 0}: their listeners run on the
// next GUI tick, not inside the call that changed the list.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"

class ZScrollBar;

class ZItemList : public ZControl {
 public:
  // ItemListFlags.
  static constexpr uint8_t kItemChecks = 0x01;
  static constexpr uint8_t kUnscaledItemHeight = 0x02;
  static constexpr int32_t kDefaultCheckBoxMargin = 4;
  static constexpr int32_t kDefaultMinVisibleRows = 2;

  ZItemList(ZControl* parent, const ZString& name);
  // The control's settings and the row settings (row height and its
  // derivation, check boxes, rows asked for) of another list; a scroll bar
  // and layout of its own, events without listeners.
  ZItemList(const ZItemList& source);
  ~ZItemList() override;

  // The control's keys, then "itemchecks", "itemheight", "minvisiblerows".
  void ReadDescription(ZDataNode& node) override;
  // Only refreshes FontItemHeight (while ItemHeightSetting > 0); the sizes
  // are the derived lists' and trees'.
  void GetContentSize(int32_t& width, int32_t& height) override;
  // Stretches both ways.
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
  bool IsItemView() override { return true; }

  // The row-height rule with the tree metrics (no automatic mode).
  void UpdateItemHeight();
  // FontItemHeight from the control's font, while ItemHeightSetting > 0.
  void RefreshFontItemHeight();

  bool ItemChecks() const { return (ItemListFlags & kItemChecks) != 0; }
  void SetItemChecks(bool on) { SetFlag(kItemChecks, on); }
  bool UnscaledItemHeight() const { return (ItemListFlags & kUnscaledItemHeight) != 0; }
  void SetUnscaledItemHeight(bool on) { SetFlag(kUnscaledItemHeight, on); }
  // The check box's width with its margins: what a row gives up for it.
  int32_t CheckBoxSpan() const { return 2 * CheckBoxMargin + CheckBoxSize; }
  // The top of a row's check box, centred in a row starting at rowTop.
  int32_t CheckBoxTop(int32_t rowTop) const { return rowTop + ItemHeight / 2 - CheckBoxSize / 2; }

  // Deferred posts with this list as sender; false without listeners.
  bool PostSelectionChanged() { return Post(SelectionChanged); }
  bool PostScrolled() { return Post(Scrolled); }
  bool PostItemActivated() { return Post(ItemActivated); }

  int32_t ItemHeightSetting = 0;
  int32_t FontItemHeight = 0;
  int32_t ItemHeight = 0;
  // A child: vertical, range 0 to 100, page 10, position 0, along the
  // right edge through a side layout.
  ZScrollBar* VScrollBar = nullptr;
  ZEvent<ZControlNotice> SelectionChanged;
  ZEvent<ZControlNotice> Scrolled;
  ZEvent<ZControlNotice> ItemActivated;
  uint8_t ItemListFlags = 0;
  int32_t CheckBoxSize = 0;
  int32_t CheckBoxMargin = kDefaultCheckBoxMargin;
  int32_t MinVisibleRows = kDefaultMinVisibleRows;

 protected:
  // Steps 1, 3 and 4 of the rule with a metric pair; automaticHeight is
  // step 2's tallest caption (0 for trees).
  void ApplyItemHeightRule(int32_t automaticHeight, int32_t defaultHeightMetric, int32_t checkBoxMetric);
  bool Post(ZEvent<ZControlNotice>& event);

 private:
  // The vertical scroll bar along the right edge.
  void AddScrollBar();
  void SetFlag(uint8_t flag, bool on) {
    ItemListFlags = static_cast<uint8_t>(on ? ItemListFlags | flag : ItemListFlags & ~flag);
  }
};
