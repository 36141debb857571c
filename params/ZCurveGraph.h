// Curve graphs: a number of the program shown as a line across a graph
// view (a value marker) and parameter-driven curves (modulator shapes,
// level and equalizer curves).
//
//   ZCurveGraph         the base of the value markers: style colour 1, own
//                       colour white without alpha (unused until one is
//                       set), opacity 0.9, flags 0x73; the value mapping
//                       between value, axis units and pixels, the bound
//                       value, the drag state, the label tag and a change
//                       event. Its users supply ValueToAxis, AxisToValue
//                       and FormatValue (identity and no text here). The
//                       painting markers are gui/graphedit/ZValueMarkers.h.
//   ZDecibelCurveGraph  a curve over an 80 dB axis:
//                         ToDisplay(dB) = dB * 0.0125 + 1  (-80 dB -> 0, 0 dB -> 1)
//                         FromDisplay(y) = 80 * y - 80
//                       and its value texts through a number formatter
//
// Pixels: x = (axis + offsetX) x xPixelsPerUnit + originX (ZGraph's
// mapping); UpdateMapping also resets the drag clamps to the ranges.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZGraph.h"

class ZCurveGraph;
class ZNumberFormatter;

struct ZCurveGraphChange {
  ZPendingEventList* list;
  ZCurveGraph* sender;
};

class ZCurveGraph : public ZGraph {
 public:
  ZCurveGraph();
  ~ZCurveGraph() override;

  // The value's place on the graph's axis units, and back.
  virtual double ValueToAxis(double value) const { return value; }
  virtual double AxisToValue(double axis) const { return axis; }
  // The value's text for the view's read-out while it is dragged.
  virtual void FormatValue(ZString& out, ZGraphView& /*view*/, double /*value*/) const { out = ZString(); }

  void UpdateMapping(const ZGraphView& view) override;

  // Paints the label tag beside the line's rectangle (x = line and the
  // plot's top and bottom for a vertical line, orientation 1; y = line and
  // the plot's left and right for a horizontal one, 0) and records it as
  // the label rectangle; without flag 0x10 or a name the rectangle becomes
  // empty. Defined with the markers (gui/graphedit/ZValueMarkers.cpp): it
  // measures text, which needs the graphics library.
  void DrawLabelTag(ZGraphView& view, ZDrawer& drawer, ZRect line, int32_t orientation);

  bool IsDragging() const { return DragPointer >= 0; }

  double* Value = nullptr;  // the bound number; without it nothing is painted or dragged
  double ClampX[2] = {0.0, 1.0}, ClampY[2] = {0.0, 1.0};  // bounds of dragged positions
  ZRect LabelRect{0, 0, -1, 0};                            // the last tag; left 0, right -1 when none
  int32_t DragPointer = -1;                                // the dragging pointer, -1 idle
  bool ShowValueText = true;
  double LabelPosition = 0.0;  // along the line: 0 start, 1 end
  int8_t LabelSide = 0;        // 0 on the line; 1 right of / above it; -1 left of / below it
  bool ThickLine = false;      // 3 scaled pixels instead of 1
  ZPoint LastMouse;
  int32_t GrabOffset = 0;
  // Kept for the curves of the modulators' level graphs.
  float lineAlpha = 0.9f;
  double scaleX = 1.0;
  double scaleY = 1.0;
  ZEvent<ZCurveGraphChange> OnChange;
};

class ZDecibelCurveGraph : public ZCurveGraph {
 public:
  virtual double ToDisplay(double decibels) const { return decibels * 0.0125 + 1.0; }
  virtual double FromDisplay(double y) const { return 80.0 * y - 80.0; }
  virtual void ValueText(ZString& out, const ZNumberFormatter& formatter, double x) const;
  double ValueToAxis(double value) const override { return ToDisplay(value); }
  double AxisToValue(double axis) const override { return FromDisplay(axis); }
};
