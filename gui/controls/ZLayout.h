// The base of the layouts that place a control's children. A control owns
// its layouts, in the order they were made: the first takes its share of
// the control's client rectangle and hands back what remains, the next one
// works in that remainder, and the client control gets what is left at the
// end. A layout's children are not owned: deleting a layout leaves them
// alive and free; a child that is re-parented or deleted leaves its layout
// (Detach).
//
//   Arrange   places the children in the rectangle (the owner's
//             coordinates) with ZControl::SetLayoutRect and answers what
//             remains; it never changes the owner
//   Measure   bottom-up: adds what the layout needs to the owner's
//             accumulators (ZLayoutAccumulators), with one of the two child
//             measures (ZLayoutMeasure: demanded size or current size)
//
// Spacing: max(0, style metric 4 + layout space), the gap between
// neighbouring children and between the layout's share and what follows.
//
// GUI thread, under the global GUI lock.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ZDrawer.h"

class ZControl;
class ZDataNode;

// What the layouts of one control need, summed in layout order: consumed is
// what the layouts take from the client area along an axis, rest the least
// the remaining area must have, a slack the spacing at the edge of a
// layout's share that is not needed when nothing follows it.
struct ZLayoutAccumulators {
  int32_t consumedX = 0;
  int32_t consumedY = 0;
  int32_t restX = 0;
  int32_t restY = 0;
  int32_t slackLeft = 0;
  int32_t slackTop = 0;
  int32_t slackRight = 0;
  int32_t slackBottom = 0;
};

// The size of a child as a layout measures it: its current size
// (ZControl::GetLayoutWidth/Height) or the size it demands
// (ZControl::GetDemandedLayoutWidth/Height).
struct ZLayoutMeasure {
  int32_t (*width)(ZControl& child);
  int32_t (*height)(ZControl& child);

  static const ZLayoutMeasure& Current();
  static const ZLayoutMeasure& Demanded();
};

class ZLayout {
 public:
  // Appended to the owner's layouts: it takes its share after every layout
  // made before it.
  explicit ZLayout(ZControl& owner);
  // A layout of no control (a part of another layout, or one handed to a
  // control with ZControl::AddLayout).
  ZLayout() = default;
  ZLayout(const ZLayout&) = delete;
  ZLayout& operator=(const ZLayout&) = delete;

  // --- slots, in order
  // Removes every child (always the first) until none is left, and leaves
  // the owner's list.
  virtual ~ZLayout();
  // "layoutspace", "deflayoutborderx", "deflayoutbordery" (absent keys keep
  // the value).
  virtual void ReadDescription(ZDataNode& node);
  // The per-child keys from the child's own element; the base reads none.
  virtual void ReadChildDescription(ZControl& control, ZDataNode& node);
  // In-layout flag, the default borders that are 0 or more, the owning
  // layout, appended.
  virtual void Add(ZControl& control);
  // Out of the children when there; the in-layout flag and the owning
  // layout cleared in every case.
  virtual void Remove(ZControl& control);
  // Into the layout's next position: Add, layout word 0.
  virtual void AddControl(ZControl& control);
  // The control moves to another parent (or goes): Remove.
  virtual void Detach(ZControl& control) { Remove(control); }
  virtual void SetSpan(ZControl& control, int32_t span, bool advance);
  virtual ZRect Arrange(ZControl& owner, const ZRect& rect);
  virtual void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure);
  virtual void MeasureDemanded(ZControl& owner, ZLayoutAccumulators& acc);
  virtual void MeasureCurrent(ZControl& owner, ZLayoutAccumulators& acc);
  // 0x01: the layout can use more width, 0x02: more height.
  virtual int32_t GetResizableDirections() { return 0; }

  // Shows one child and hides the others (none shown for null), with the
  // window's layout requests held off meanwhile; with relayout, the owner
  // is laid out again when its window accepts layouts.
  void ShowOnly(ZControl* control, bool relayout);

  const std::vector<ZControl*>& Children() const { return children_; }
  // A child moved to an index of the list (later children shift by one;
  // past the end: last), as a torn-off control comes back to its place.
  void MoveChild(ZControl& control, size_t index);
  ZControl* Owner() const { return owner_; }
  // The spacing of the layout in the owner's style.
  int32_t Spacing(const ZControl& owner) const;

  int32_t LayoutSpace = 0;
  int32_t DefaultLayoutBorderX = -1;
  int32_t DefaultLayoutBorderY = -1;

 protected:
  std::vector<ZControl*> children_;

 private:
  friend class ZControl;
  ZControl* owner_ = nullptr;
};
