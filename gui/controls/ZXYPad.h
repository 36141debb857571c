// The XY pad: a value control that edits two values at once, the X value
// (the bound value) by the handle's horizontal place and the Y value (the
// second value) by its vertical place. It carries an X and a Y label,
// axes through a chosen origin, a 4 x 4 grid and N coloured points: four
// sit in the corners, any other number evenly on a circle that then also
// holds the handle. Each point has a weight for the handle's place
// (bilinear for the corners, inverse distance otherwise), shown as lines of
// that strength; the macro controls' XY mode reaches the same numbers
// through ZXYPadPoints, which both share.
//
//   editing   left drag (Ctrl or the middle button: a fifth as fast; the
//             divisor is at least 200 pixels); Alt-drag edits only the
//             value of the half the press was in (upper/left: Y,
//             lower/right: X, split by the diagonal from the top-right
//             corner); wheel 4 increments a notch, at least a notch's
//             worth; Home and End, the arrows (10 increments, 1 with Ctrl);
//             Esc or Backspace during a drag back to its start values;
//             Ctrl-right click: defaults (Alt: the half's value only);
//             Shift-click or double click: the half's value as text
//   painting  PaintPad (gui/controls/ZXYPadPaint.cpp) with two switches,
//             so that the XY-pad template draws its pictures on top; it
//             answers the handle's pixel
//
// The pad never reorders its two values: they are no interval.
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZColor.h"
#include "gui/controls/ZValueControl.h"

class ZDrawer;

class ZXYPad : public ZValueControl {
 public:
  // The style metrics the pad asks for.
  static constexpr int32_t kMetricLabelGap = 1;
  static constexpr int32_t kMetricArrowHead = 2;
  static constexpr int32_t kMetricHandleRadius = 4;
  static constexpr int32_t kMetricPointRadius = 6;

  ZXYPad(ZControl* parent, const ZString& name, const ZString& xLabel, ZValuePart* xValue, const ZString& yLabel,
         ZValuePart* yValue, bool ownsX, bool ownsY, int32_t pointCount);

  // --- replaced operations
  void ReleaseStyle() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  // Like the drag-operated value controls.
  bool IsItemView() override { return true; }
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  // The label of the value being entered as text (the X label otherwise),
  // which the value-entry prompt names.
  ZString GetValueName() override { return GetValueName(enteringY_ ? 1 : 0); }

  // --- its own
  // The rectangle the handle moves in (control coordinates, inclusive):
  // the client rectangle, less the room of labels drawn outside it.
  virtual ZRect GetPadRect();
  // Size metric n of the control's style (0 without a style).
  virtual int32_t GetStyleMetric(int32_t n);
  // Five columns and five rows at the grid alpha; the last of each lies
  // one pixel outside the rectangle.
  virtual void PaintGrid(ZDrawer& drawer, ZColor color, const ZRect& rect);

  // The X label for 0, the Y label otherwise.
  ZString GetValueName(int32_t n) const { return n == 0 ? XLabel : YLabel; }

  // Nothing when the count stays; otherwise circular unless four, the
  // captions (fresh empty ones) and the colours (hue i / n, saturation and
  // value 0.5) for n points. Below 1: no points.
  void SetPointCount(int32_t n);
  // The macro controls' points: captions shown, no value text, labels or
  // axes.
  void SetPointMode(int32_t n);
  int32_t PointCount() const { return PointCaptions.Count(); }

  // The shared point layout and weight rule (params/multi/ZXYPadPoints.h):
  // positions n pairs (x, y) in the unit square with y downwards; weights
  // for the handle at (x, y) in that orientation. positions may be null.
  static void ComputePointPositions(int32_t n, double* positions);
  static void ComputePointWeights(int32_t n, double x, double y, double* weights, double* positions);

  // The handle's normalized place (Y flipped when invertY, kept inside the
  // circle when circular); false when a value is missing.
  bool GetNormalizedHandle(double& u, double& v) const;
  // The handle in control pixels, truncated; (-1, -1) when a value is
  // missing.
  ZPointF GetHandlePosition();

  // Axes, grid and labels (unless circular), the circle (n other than 4),
  // the points with their weight lines, the corner captions, the handle
  // (drawHandle) and the value text, in the colour; the point colours
  // when usePointColors. Answers the handle's pixel; (0, 0) and nothing
  // drawn when a value is missing or there are fewer than three points.
  ZPoint PaintPad(ZDrawer& drawer, ZColor color, bool usePointColors, bool drawHandle);

  // Which value a single-value gesture at a point acts on: 1 (Y) in the
  // upper/left half, else 0 (X).
  int32_t HalfValueAt(ZPoint point);

  ZString XLabel;
  ZString YLabel;
  // The Y label turned to read upwards, made on the first paint that
  // needs it, freed by ReleaseStyle.
  ZAlphaMask YLabelMask;
  // Where the axes cross, normalized; (0, 0) runs them along the left and
  // bottom edges.
  ZPointF AxisOrigin;
  ZArray<ZControlContentRef, 4> PointCaptions;
  ZArray<ZColor, 4> PointColors;
  // Where the pointer was at the last drag step, and the values when the
  // drag began (normalized, not flipped).
  ZPoint DragStart;
  double DragStartX = 0.0;
  double DragStartY = 0.0;

  bool Dragging = false;
  bool OnlyY = false;
  bool OnlyX = false;
  bool ShowValueText = true;
  bool ValueTextWithLabels = true;
  bool ShowLabels = true;
  bool LabelsOutside = false;
  bool ShowPointCaptions = false;
  bool ShowAxes = true;
  bool InvertY = true;
  bool Circular = false;

 private:
  void DragTo(const ZControlEvent& event, ZPoint at);
  // Text entry for the half's value (1: Y).
  void EnterHalfValue(int32_t half);
  int32_t OnKeyDown(const ZControlEvent& event, ZPoint at);
  int32_t OnRightUp(const ZControlEvent& event, ZPoint at);
  void PaintAxesAndLabels(ZDrawer& drawer, ZColor color, const ZRect& pad, ZFont* font);
  void PaintValueText(ZDrawer& drawer, ZColor color, const ZRect& pad, ZFont* font, int32_t handleY);

  bool enteringY_ = false;
};
