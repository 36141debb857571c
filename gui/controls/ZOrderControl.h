// The order control: up to twelve items as a row (or column) of coloured
// cells with captions, put in any order by dragging a cell to another
// place. The order is a permutation kept in a small record, ZOrderModel,
// both as the item numbers in display order and as one integer, the
// permutation's Lehmer code; a bound value mirrors the code as
// code / 479001599 (12! - 1, whatever the count), so one parameter
// stores, automates and recalls the whole order. A double click asks the
// owner to switch an item on or off; Left and Right move the current cell.
//
//   ZOrderModel    count, code, order; Decode (code to order), Encode,
//                  MoveItem, SetCount (the identity order); each under the
//                  model's lock when it has one (exclusive, waiting; a
//                  lock that cannot be taken raises "Could not acquire
//                  lock."). Counts above 12 are refused
//   ZOrderControl  the cells laid out along the axis at every paint (the
//                  gap is a style metric; earlier cells the rounded-down
//                  share, the last the rest), the current cell painted
//                  last and, while dragged, following the pointer inside
//                  the client rectangle; IsItemEnabled, SetItemEnabled and
//                  PaintItem for the owner to replace
//
// User-interface thread; the model may be shared with other code through
// its lock (never the audio thread while the lock is held).
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "graphics/ZColor.h"
#include "gui/controls/ZValueControl.h"

class ZLock;

struct ZOrderModel {
  static constexpr int32_t kMaxItems = 12;
  // 12! - 1: the code's scale for every count.
  static constexpr double kCodeScale = 479001599.0;

  int32_t count = 0;
  int32_t code = 0;
  int32_t order[kMaxItems] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  ZLock* lock = nullptr;

  // count = n, code 0, the identity order. Raises "Unusable number of
  // items for order control." for n outside 0..12.
  void SetCount(int32_t n);
  // The order from the code (mod count!); nothing for count 0.
  void Decode();
  // The code from the order (digits in mixed radix n, n - 1, ..., 2).
  void Encode();
  // The item at one position moved to another, the ones between shifted
  // by one; then Encode. Positions outside the count change nothing.
  void MoveItem(int32_t from, int32_t to);

 private:
  void DecodeUnlocked();
  void EncodeUnlocked();
};

struct ZOrderItem {
  // Set by each paint.
  ZRect cell;
  ZControlContentRef caption;
  // Any grey, including -1 (the default), means the style's colour.
  int32_t color = -1;
};

class ZOrderControl : public ZValueControl {
 public:
  ZOrderControl(ZControl* parent, const ZString& name, ZValuePart* boundValue);
  ~ZOrderControl() override;

  // --- replaced operations
  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = Vertical ? 2 : 1; }
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override {
    (void)point;
    return 0;
  }

  // --- its own, for the owner to replace
  virtual bool IsItemEnabled(int32_t position) {
    (void)position;
    return true;
  }
  // True when the item's state changed.
  virtual bool SetItemEnabled(int32_t position, bool on) {
    (void)position, (void)on;
    return false;
  }
  virtual void PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& cell, bool current);

  // Appends an item with the colour; its caption a private copy of the
  // given one (a fresh empty content when none), aligned 0. Raises
  // "Unusable number of items for order control." beyond 12 items.
  void AddItem(const ZControlContentRef& caption, int32_t color);
  int32_t ItemCount() const { return Items.Count(); }
  ZOrderItem& Item(int32_t i) { return *Items[i]; }

  // With a bound value: code = trunc(value x 479001599 + 0.5), decoded.
  void SyncFromValue();
  // Stored, then limited to the items; the window laid out again (or the
  // control repainted and its layout marked) while it is open; with
  // notify the change event is posted for the next tick.
  void SetCurrentPosition(int32_t position, bool notify);
  int32_t CurrentPosition() const { return *current_; }
  // The current position's storage: another's, or the control's own again
  // (null).
  void BindCurrentPosition(int32_t* storage) { current_ = storage != nullptr ? storage : &ownCurrent_; }

  ZOrderModel* Model() const { return model_; }
  // Another model (not owned), or the control's own again (null).
  void SetModel(ZOrderModel* model) { model_ = model != nullptr ? model : &ownModel_; }

  // The cells laid out over the client rectangle (PaintContent's step),
  // with the drawer's gap metric or a given gap; a drag that moved an
  // item lays them out again at once.
  void LayoutCells(ZDrawer& drawer);
  void LayoutCells(int32_t gap);
  // The position whose cell holds c along the axis, or -1.
  int32_t PositionAt(int32_t c) const;

  ZValuePart* BoundValue = nullptr;
  // Fired at once when a drag moved an item.
  ZEvent<ZControlNotice> OnOrderChanged;
  int32_t DragOffset = 0;
  // The leading edge of the dragged cell; -1 while no drag runs.
  int32_t DragEdge = -1;
  bool Vertical = false;
  bool CurrentBorder = true;
  int32_t GapMetric = 2;
  uint8_t CellAlpha = 160;
  uint8_t CurrentCellAlpha = 160;

 protected:
  ZPointerArray<ZOrderItem> Items;

 private:
  int32_t OnLeftDown(const ZControlEvent& event, ZPoint at);
  int32_t OnMove(ZPoint at);
  void EndDrag() {
    DragOffset = 0;
    DragEdge = -1;
  }
  int32_t Along(ZPoint at) const { return Vertical ? at.y : at.x; }
  int32_t LeadingEdge(const ZRect& r) const { return Vertical ? r.top : r.left; }

  ZOrderModel ownModel_;
  ZOrderModel* model_ = &ownModel_;
  int32_t ownCurrent_ = 0;
  int32_t* current_ = &ownCurrent_;
};
