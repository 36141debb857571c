// The selector: a value control showing every step of a stepped value side
// by side (or in a grid of Columns to a row), the chosen one highlighted;
// the user picks an item by clicking it or with Left and Right. Its items
// come from the bound value's steps, from "item" child elements or from
// AddItem.
//
// The selected index is the control's own integer or one bound elsewhere
// (BindSelected). It comes from the value as the nearest step, ties to
// even; it is clamped to the items unless kFreeIndex. A selection posts
// the control's Changed event deferred (the next GUI tick) when notified.
//
// Layout: in the client rectangle {L, T, R, B} (W, H its sides), f items a
// row (Columns with kGrid, else all), rows = ceil(count / f); item i gets
// L + W c / f .. L + W (c + 1) / f - 1 across and T + H r / rows ..
// T + H (r + 1) / rows - 1 down (c, r its column and row). The minimal
// size is the widest and tallest caption plus ItemPadding times the grid;
// without items the style's scaled 16 x 16.
//
// State: "selected" (the index).
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControlContent.h"
#include "gui/controls/ZValueControl.h"

class ZSelector : public ZValueControl {
 public:
  static constexpr uint8_t kGrid = 0x01;
  static constexpr uint8_t kFreeIndex = 0x02;
  static constexpr uint8_t kHighlightedCaption = 0x04;
  static constexpr int32_t kSelectorType = 20;

  struct Item {
    ZRect box{0, 0, -1, -1};
    ZControlContentRef caption;
  };

  // fillItems with a value: an item for every step of it now.
  ZSelector(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, bool fillItems);
  ~ZSelector() override;

  // The control's keys and caption, then an item for every "item" child
  // (its value as a one-line text). "value" and "maxvalue" are not read.
  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override;
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  // Repaint, the value text, and the index read again from the value.
  void Refresh() override;
  int32_t OnEvent(const ZControlEvent& event) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  // Items dropped, the value bound, items from its steps.
  void SetValue(ZValuePart* value, bool owns) override;

  // An item showing its own copy of the caption, centred.
  void AddItem(const ZControlContentRef& caption);
  // An item per step of the value, the index from it (not clamped).
  void FillFromValue(ZValuePart* value);
  // The index set (clamped unless kFreeIndex), the value moved to its step.
  void SetSelected(int32_t index, bool notify);
  // The index kept in another integer from now on (null: the own one).
  void BindSelected(int32_t* target, bool notify);
  // The user picks item i.
  void PickItem(int32_t item) { SetSelected(item, true); }
  // The first item whose box holds the point, else -1.
  int32_t ItemAt(ZPoint point) const;
  // Grid arrangement with the columns.
  void SetGrid(int32_t columns) {
    Flags |= kGrid;
    Columns = columns;
  }

  int32_t Selected() const { return *selected_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const Item& ItemRecord(int32_t i) const { return *items_[static_cast<size_t>(i)]; }

  int32_t HoverIndex = -1;
  int32_t Columns = 1;
  int32_t ItemPadding = 2;
  uint8_t Flags = 0;
  uint8_t HighlightAlpha = 0;
  uint8_t HighlightCorner = 3;
  // Set on every assignment of the index.
  bool SelectedChanged = true;

 private:
  void ClearItems();
  int32_t IndexFromValue() const;
  // Step 4 onwards of a selection: clamp, value, layout, notice.
  void Apply(bool notify);
  std::vector<std::unique_ptr<Item>> items_;
  int32_t ownSelected_ = 0;
  int32_t* selected_ = &ownSelected_;
};
