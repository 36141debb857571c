// Value markers: a number of the program as a straight line across a
// graph view that the user drags to change it, with an optional label tag
// (ZCurveGraph, params/ZCurveGraph.h); and the position range, the area
// between two X values that the user selects by dragging.
//
//   ZVerticalMarker    an X value (a frequency, a time, a start point)
//   ZHorizontalMarker  a Y value (a level threshold)
//
// A press within 8 interface-scaled pixels of the line (or on its tag)
// grabs it; moves of the pressing pointer drag it: coarse moves follow the
// pointer inside the clamps, Ctrl moves step the axis by 0.0002 a pixel
// inside 0..1 and put the pointer back, so that the value keeps changing
// while it stays. Every step invalidates the view and fires OnChange at
// once. The default FormatValue is the view's X (vertical) or left (Y)
// number formatter. Cursors: 12 for a vertical line, 11 for a horizontal
// one, 13 while Ctrl-dragging; -1 elsewhere and without a value.
//
// Positions are the view's own (a graph editor's EventPoint); the
// interface scale is the one of the last paint's drawer. User-interface
// thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "params/ZCurveGraph.h"

class ZValueMarker : public ZCurveGraph {
 public:
  explicit ZValueMarker(bool vertical) : vertical_(vertical) {}

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;
  int32_t GetCursorAt(ZGraphView& view, ZPoint point) override;
  void FormatValue(ZString& out, ZGraphView& view, double value) const override;

  bool IsVertical() const { return vertical_; }
  // The line's pixel column (vertical) or row (horizontal).
  double LinePixel() const;

 private:
  bool NearLine(ZPoint p) const;

  bool vertical_;
  int32_t grabDistance_ = 8;
};

class ZVerticalMarker : public ZValueMarker {
 public:
  ZVerticalMarker() : ZValueMarker(true) {}
};

class ZHorizontalMarker : public ZValueMarker {
 public:
  ZHorizontalMarker() : ZValueMarker(false) {}
};

class ZPositionRange;

struct ZPositionRangeChange {
  ZPendingEventList* list;
  ZPositionRange* sender;
};

// The span between Anchor and Current filled over the plot's height. A
// press (when Enabled) sets both: Current to the pressed X, inside the
// range; Anchor to its own storage with the same value, or, when Current
// is bound to an outside number, to that number (a single position). Moves
// of the pressing pointer set Current. Each sets Changed, invalidates the
// view and fires OnChange at once.
class ZPositionRange : public ZGraph {
 public:
  ZPositionRange() : Anchor(&own_[0]), Current(&own_[1]) {}

  virtual double ValueToAxis(double value) const { return value; }
  virtual double AxisToValue(double axis) const { return axis; }

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;

  bool OwnsCurrent() const { return Current == &own_[1]; }

  double* Anchor;
  double* Current;
  bool Enabled = true;
  bool Changed = false;
  ZPoint LastMouse;
  int32_t DragPointer = -1;
  ZEvent<ZPositionRangeChange> OnChange;

 private:
  double own_[2] = {0.0, 0.0};
};
