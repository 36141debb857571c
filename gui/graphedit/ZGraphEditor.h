// The control that shows graphs (gui/ZGraph.h) over a plot rectangle, with
// the zoom scroll bars "ZoomerX" (below, in the corner layout's bottom
// side) and "ZoomerY" (on the right), optional axis mark lists and value
// formatters. The graphs are not owned: a deleted graph leaves the list
// itself, its layer control with it.
//
// Zoom: the visible part of each axis as two fractions of its full range
// (an X fraction f stands for XMin + (XMax - XMin) x f). Zoomer X shows
// position XStart and size XEnd - XStart; zoomer Y is inverted (position
// 1 - YEnd) so that its top end is the top of the plot. The four ends are
// value links an owner may bind to a ZGraphZoom (BindZoomState), whose
// LX and LY then hold the zoomers' locks.
//
// Layout (UpdatePlotLayout): with axis lines (decoration 0x08) or any
// labels (view 0x10, 0x20, 0x40) the plot keeps margins of 5 pixels, plus
// the style-scaled 12 below for X labels and 36 on a side with labels;
// otherwise it is the client rectangle. The frame is the plot grown by 2;
// layer controls cover (plot left - 2, client top) to (client right, plot
// bottom + 2). The minimal size is max(XLabelSpacing, graphs' width) by
// max(30, graphs' height) plus those margins.
//
// State: the base control's, then each graph's under "graph0", "graph1",
// ...; loading skips a graph whose sub-item is missing and takes the zoom
// back from the zoomers.
//
// Painting (ZGraphEditorPaint.cpp): axis lines, the labels and grid of the
// three axes, then the graphs from last to first, on-top graphs in a second
// pass, the crosshair, the info box (or the pointer readout) and the zoom
// rectangle. The grid lines drawn from mark lists are remembered until the
// next paint, for SnapX and SnapY.
//
// Input (ZGraphEditorInput.cpp): with a zoom enabled, Alt drags a zoom
// rectangle (Alt+Ctrl grabs and scrolls the view) and Alt double clicks
// zoom out (left) or in (right); everything else goes first to the
// interactive graphs, then the wheel zooms at the pointer (Shift scrolls
// X, Ctrl Y; over the labels it zooms that axis alone, even when locked)
// and the arrow keys step the zoomers. The keys 0 to 9 the help mentions
// do nothing. User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZDoubleArray.h"
#include "core/ZEvent.h"
#include "gui/ZGraph.h"
#include "gui/ZGraphView.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphFormatters.h"

class ZGraphAxis;
class ZGraphZoom;
class ZLock;
class ZZoomScrollBar;

// The manual event's payload: the editor and the manual being written.
struct ZGraphManualNotice {
  ZPendingEventList* list = nullptr;
  ZControl* control = nullptr;
  ZManualWriter* writer = nullptr;
};

// Adds the expand and manual events to the control.
class ZGraphEditorBase : public ZControl {
 public:
  using ZControl::ZControl;

  void Unfold() override;
  void AddToManual(ZManualWriter* writer) override;

  ZEvent<ZControlNotice> ExpandEvent;
  ZEvent<ZGraphManualNotice> ManualEvent;
};

// A bindable double: reads and writes go through the pointer in use.
struct ZZoomEnd {
  explicit ZZoomEnd(double value) : own(value) {}
  double Get() const { return *value; }
  void Set(double v) {
    *value = v;
    changed = true;
  }
  void Bind(double* target) {
    double* next = target != nullptr ? target : &own;
    if (next != value) changed = true;
    value = next;
  }
  double own;
  double* value = &own;
  bool changed = true;
};

class ZGraphEditor : public ZGraphEditorBase, public ZGraphView {
 public:
  // View flags.
  static constexpr uint8_t kZoomRectDrag = 0x01;
  static constexpr uint8_t kScrollDrag = 0x02;
  static constexpr uint8_t kZoomX = 0x04;
  static constexpr uint8_t kZoomY = 0x08;
  static constexpr uint8_t kXLabels = 0x10;
  static constexpr uint8_t kLeftLabels = 0x20;
  static constexpr uint8_t kRightLabels = 0x40;
  static constexpr uint8_t kLeftLabelsFollowZoom = 0x80;
  // Decoration flags.
  static constexpr uint8_t kRightLabelsFollowZoom = 0x01;
  static constexpr uint8_t kVerticalGrid = 0x02;
  static constexpr uint8_t kHorizontalGrid = 0x04;
  static constexpr uint8_t kAxisLines = 0x08;
  static constexpr uint8_t kReadout = 0x40;
  static constexpr uint8_t kCrosshair = 0x80;

  ZGraphEditor(ZControl* parent, const ZString& name);
  ~ZGraphEditor() override;

  // ZGraphView: useGraphRange non-zero lets the first graph set the ranges.
  void AddGraph(ZGraph* graph, int32_t useGraphRange) override;
  void RemoveGraph(ZGraph* graph) override;
  const std::vector<ZGraph*>& Graphs() const { return graphs_; }

  // Null restores FormatPercentValue (DefaultReadout for the readout).
  void SetXFormatter(ZGraphValueFormatter formatter);
  void SetLeftFormatter(ZGraphValueFormatter formatter);
  void SetRightFormatter(ZGraphValueFormatter formatter);
  void SetReadoutFormatter(ZGraphPointFormatter formatter);
  ZString& FormatX(ZString& out, double value) { return xFormatter_(out, *this, value); }
  ZString& FormatY(ZString& out, double value) { return leftFormatter_(out, *this, value); }
  ZString& FormatRight(ZString& out, double value) { return rightFormatter_(out, *this, value); }
  ZString& FormatReadout(ZString& out, double x, double y) {
    const double point[2] = {x, y};
    return readoutFormatter_(out, *this, point);
  }
  // The X text of x, a line feed, the left text of y.
  static ZString& DefaultReadout(ZString& out, ZGraphEditor& editor, const double* point);

  // Copies the zoomers' state into the zoom ends, re-lays out and tells
  // the graphs.
  void OnZoomerChanged(ZControlNotice* notice);
  void BindZoomState(ZGraphZoom& zoom);
  // No zoomers, labels or axis lines: the plot is the client rectangle.
  void HideZoomAndLabels();

  // Invalidate, then UpdatePlotLayout.
  void RecalcLayout();
  void UpdatePlotLayout();

  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  // Mask 0x01 X, 0x02 Y; over the left labels only Y zooms, over the X
  // labels only X, either ignoring its lock.
  void ZoomInAt(ZPoint p, int32_t mask) { ZoomAt(p, mask, true); }
  void ZoomOutAt(ZPoint p, int32_t mask) { ZoomAt(p, mask, false); }
  void ExportHelpInfo(ZDataNode& node) override;
  void Unfold() override;
  void AddToManual(ZManualWriter* writer) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  // The next paint shows the text once, in its info box next to the
  // pointer; colour 0 picks the contrast of the style's colour 1.
  void SetInfoText(const ZString& text, uint32_t colour);
  // Position (0x7FFFFFFF, any): next to the pointer. A colour of alpha 0
  // is replaced by the automatic one, which is written back.
  void DrawInfoBox(ZDrawer& drawer, const ZString& text, uint32_t& colour, ZPoint position);
  // A w x h box near p that keeps inside the plot, flipped above or left of
  // p where it would leave it; the offsets move it the style's 20 away.
  ZRect PlaceBoxNear(ZPoint p, int32_t w, int32_t h, bool offsetX, bool offsetY);
  // The grid value of the last paint nearest to a fraction (the ends 0 and
  // 1 included; a tie goes to the larger); v itself without grid values.
  double SnapX(double v) { return Snap(XGridValues, XGridPrepared, v); }
  double SnapY(double v) { return Snap(YGridValues, YGridPrepared, v); }

  ZZoomScrollBar* ZoomerX() const { return zoomerX_; }
  ZZoomScrollBar* ZoomerY() const { return zoomerY_; }

  ZRect FrameRect{0, 0, -1, -1};
  ZRect LayerRect{0, 0, -1, -1};
  ZZoomEnd XStart{0.0}, XEnd{1.0}, YStart{0.0}, YEnd{1.0};
  ZGraphAxis* XAxis = nullptr;
  ZGraphAxis* LeftAxis = nullptr;
  ZGraphAxis* RightAxis = nullptr;
  ZGraphAxis* XUnitMarks = nullptr;
  ZGraphAxis* LeftUnitMarks = nullptr;
  ZGraphAxis* RightUnitMarks = nullptr;
  ZLock* DataLock = nullptr;
  ZEvent<ZControlNotice> PaintEvent;
  uint8_t ViewFlags = 0xBC;
  uint8_t DecorationFlags = 0x0F;
  uint8_t CrosshairFlags = 0;
  double XMin = 0.0, XMax = 1.0;
  double YMin = 0.0, YMax = 1.0;
  double RightMin = 0.0, RightMax = 1.0;
  int32_t XLabelSpacing = 60;
  int32_t YLabelSpacing = 30;
  int32_t XMinorDivisions = 4;
  int32_t YMinorDivisions = 4;
  ZString InfoText;
  uint32_t InfoColor = 0xFFFFFFFFu;
  ZPoint InfoPosition{0x7FFFFFFF, 0x7FFFFFFF};
  // The zoom or scroll drag's corners, as fractions of the axes.
  double DragX1 = 0.0, DragY1 = 0.0, DragX2 = 0.0, DragY2 = 0.0;
  // Values of the grid lines the last paint drew from mark lists.
  ZDoubleArray XGridValues, YGridValues;
  bool XGridPrepared = false, YGridPrepared = false;
  // The pointer as the last paint took it, in control coordinates.
  ZPoint MousePosition{};

 protected:
  // Where the pointer is now; tests without a window put it anywhere.
  virtual ZPoint PointerPosition() const { return GetMousePosition(); }

 private:
  friend struct ZGraphEditorPainter;
  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  Margins ComputeMargins();
  int32_t Scaled(int32_t n);
  static double Snap(ZDoubleArray& values, bool& prepared, double v);
  void PaintOverlays(ZDrawer& drawer);
  // The fractions of the axes under a pixel.
  double FractionX(int32_t x) const;
  double FractionY(int32_t y) const;
  void ZoomAt(ZPoint p, int32_t mask, bool in);
  int32_t ZoomEvent(const ZControlEvent& event, ZPoint p);
  void ScrollDrag(ZPoint p);
  void TakeZoomFromZoomers();
  void NotifyGraphs();
  // The zoom pointers of the view follow the value links.
  void PointViewAtZoom();

  std::vector<ZGraph*> graphs_;
  ZGraphValueFormatter xFormatter_ = &FormatPercentValue;
  ZGraphValueFormatter leftFormatter_ = &FormatPercentValue;
  ZGraphValueFormatter rightFormatter_ = &FormatPercentValue;
  ZGraphPointFormatter readoutFormatter_ = &DefaultReadout;
  ZZoomScrollBar* zoomerX_ = nullptr;
  ZZoomScrollBar* zoomerY_ = nullptr;
};
