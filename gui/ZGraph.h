// The base of every curve drawn in a graph view: its ranges, colours and
// flags, the mapping of values to pixels, and the three operations every
// graph inherits (drawing colour, default range, mapping).
//
// Mapping: a value (x, y) lies at pixel
//   (originX + (x + offsetX) * xPixelsPerUnit, originY + (y + offsetY) * yPixelsPerUnit)
// with the origin at the view's left and bottom edges, so y pixels per unit
// is negative and larger values lie higher. A graph that follows a zoom
// (flag 0x20 horizontal, 0x40 vertical) shows the part [start, end] of its
// range given by the view's zoom fractions across the whole plot.
//
// Drawing colour: the style colour S of the graph's style colour index, or,
// when the graph's own colour has a non-zero alpha G, the own colour's RGB
// with alpha ((a + 1) * S.alpha) >> 8, a = clamp(alphaFactor * G, 0, 255);
// without it S's RGB with alpha clamp(alphaFactor * S.alpha, 0, 255). An
// alpha of 0 becomes 1.
//
// Flags: 0x01 interactive (with 0x02 the view passes it events and
// cursor queries), 0x02 visible (painted, its help exported), 0x04 has a
// layer control (the view makes one when the graph is added and paints the
// graph through it), 0x08 on top (painted in the view's second pass), 0x10
// set for every graph and read by none, 0x20 and 0x40 follow the view's
// zoom. A graph starts with kDefaultFlags and style colour 1; params'
// curves and history graphs start visible only, with style colour 0 (their
// own constructors say so).
//
// The destructor takes the graph out of its view, which deletes the
// graph's layer control (the view made it, so the view's library deletes
// it), then deletes an owned attachment (kind 2) and leaves every event the
// graph listens to. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"
#include "gui/ZGraphView.h"
#include "presets/ZPresetOwner.h"

class ZControl;
class ZDataNode;
class ZManualWriter;
struct ZControlEvent;

// An object attached to a graph; a graph deletes it when it owns it.
class ZGraphAttachment {
 public:
  virtual ~ZGraphAttachment() = default;
};

struct ZGraphMapping {
  double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;  // the mapped range
  double offsetX = 0.0, offsetY = 0.0;
  double originX = 0.0, originY = 0.0;
  double xPixelsPerUnit = 1.0, xUnitsPerPixel = 1.0;
  double yPixelsPerUnit = 1.0, yUnitsPerPixel = 1.0;
  double xSpanInverse = 1.0, ySpanInverse = 1.0;  // 1 / (x1 - x0), 1 / (y1 - y0)

  double MapX(double x) const { return originX + (x + offsetX) * xPixelsPerUnit; }
  double MapY(double y) const { return originY + (y + offsetY) * yPixelsPerUnit; }
};

class ZGraph : public ZEventReceiver, public ZPresetOwner {
 public:
  enum Flag : uint8_t {
    kInteractive = 0x01,
    kVisible = 0x02,
    kHasLayerControl = 0x04,
    kOnTop = 0x08,
    kDefaultBit = 0x10,
    kFollowZoomX = 0x20,
    kFollowZoomY = 0x40,
  };
  static constexpr uint8_t kDefaultFlags = 0x73;
  static constexpr int32_t kOwnedAttachment = 2;

  ZGraph() = default;
  ZGraph(const ZGraph&) = delete;
  ZGraph& operator=(const ZGraph&) = delete;
  ~ZGraph() override {
    if (view != nullptr) view->RemoveGraph(this);
    if (attachmentKind == kOwnedAttachment && attachment != nullptr) delete attachment;
    attachment = nullptr;
    attachmentKind = 0;
  }

  virtual void Paint(ZGraphView& /*view*/, ZDrawer& /*drawer*/) {}
  // The width and height the graph needs at least; the view takes the
  // largest over its graphs.
  virtual void GetMinimalSize(int32_t& width, int32_t& height, ZGraphView& /*view*/) {
    width = 0;
    height = 0;
  }
  // True when handled, which ends the view's search.
  virtual bool OnEvent(ZGraphView& /*view*/, const ZControlEvent& /*event*/) { return false; }
  // A cursor kind, -1 for no opinion.
  virtual int32_t GetCursorAt(ZGraphView& /*view*/, ZPoint /*point*/) { return -1; }
  virtual void ExportHelpInfo(ZDataNode& /*help*/) {}
  virtual void OnEditorExpand(ZGraphView& /*view*/) {}
  virtual void WriteManual(ZGraphView& /*view*/, ZManualWriter& /*writer*/) {}
  // The plot, the zoom or the ranges of the view changed.
  virtual void OnEditorChanged(ZGraphView& /*view*/) {}
  // True when something was written.
  virtual bool SaveState(ZDataNode& /*node*/) { return false; }
  virtual void LoadState(ZDataNode& /*node*/) {}
  virtual ZColor GetDrawColor(const ZGraphView& view, ZDrawer& drawer) const;
  virtual void GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const {
    rangeX0 = 0.0;
    rangeX1 = 1.0;
    rangeY0 = 0.0;
    rangeY1 = 1.0;
  }
  virtual void UpdateMapping(const ZGraphView& view);

  bool IsVisible() const { return (flags & kVisible) != 0; }
  // Events and cursor queries reach only a visible interactive graph.
  bool TakesEvents() const { return (flags & (kInteractive | kVisible)) == (kInteractive | kVisible); }
  void SetVisible(bool visible) { flags = visible ? (flags | kVisible) : (flags & ~kVisible); }

  double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;  // the data range
  int32_t styleColorIndex = 1;
  ZColor ownColor;           // used when its alpha byte is non-zero
  float alphaFactor = 1.0f;  // scales the colour's alpha
  uint8_t flags = kDefaultFlags;
  ZGraphMapping mapping;
  ZGraphView* view = nullptr;  // set by the view that shows the graph
  ZControl* layerControl = nullptr;  // made and deleted by the view (flag 0x04)
  ZString name;
  int32_t attachmentKind = 0;  // kOwnedAttachment: deleted with the graph
  ZGraphAttachment* attachment = nullptr;

 private:
  // One axis of UpdateMapping: the offset, the pixels and units per unit.
  static void MapAxis(double lo, double hi, bool followsZoom, const double* zoomStart, const double* zoomEnd,
                      int32_t from, int32_t to, double& offset, double& pixelsPerUnit, double& unitsPerPixel) {
    const double span = hi - lo;
    double start = lo;
    double end = 1.0;
    if (followsZoom) {
      start = lo + span * (zoomStart != nullptr ? *zoomStart : 0.0);
      end = zoomEnd != nullptr ? *zoomEnd : 1.0;
    }
    offset = -start;
    const double visible = (lo - start) + span * end;
    pixelsPerUnit = (to - from) / visible;
    unitsPerPixel = visible / (to - from);
  }
};

inline ZColor ZGraph::GetDrawColor(const ZGraphView& /*view*/, ZDrawer& drawer) const {
  const ZColor style = drawer.GetColor(styleColorIndex);
  const auto clampAlpha = [](double a) { return static_cast<int32_t>(a < 0.0 ? 0.0 : (a > 255.0 ? 255.0 : a)); };
  ZColor result;
  int32_t alpha;
  if (ownColor.Alpha() != 0) {
    const int32_t a = clampAlpha(static_cast<double>(alphaFactor) * ownColor.Alpha()) & 0xFF;
    result = ownColor;
    alpha = ((a + 1) * style.Alpha()) >> 8;
  } else {
    result = style;
    alpha = clampAlpha(static_cast<double>(alphaFactor) * style.Alpha());
  }
  result.SetAlpha(static_cast<uint8_t>(alpha == 0 ? 1 : alpha));
  return result;
}

inline void ZGraph::UpdateMapping(const ZGraphView& v) {
  mapping.x0 = x0;
  mapping.x1 = x1;
  mapping.y0 = y0;
  mapping.y1 = y1;
  MapAxis(x0, x1, (flags & kFollowZoomX) != 0, v.zoomXStart, v.zoomXEnd, v.plot.left, v.plot.right, mapping.offsetX,
          mapping.xPixelsPerUnit, mapping.xUnitsPerPixel);
  mapping.originX = v.plot.left;
  MapAxis(y0, y1, (flags & kFollowZoomY) != 0, v.zoomYStart, v.zoomYEnd, v.plot.bottom, v.plot.top, mapping.offsetY,
          mapping.yPixelsPerUnit, mapping.yUnitsPerPixel);
  mapping.originY = v.plot.bottom;
  mapping.xSpanInverse = 1.0 / (x1 - x0);
  mapping.ySpanInverse = 1.0 / (y1 - y0);
}
