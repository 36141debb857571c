// The interactive graph through which envelopes are edited (oscillator
// shapes, dynamics shapes, link curves, envelope editor windows): it draws
// an envelope in a graph editor, the curve, the area below it, the points,
// a curvature handle on each curved segment and a smoothing bar at each
// point, and edits them by mouse and keys.
//
// Geometry: UpdateTransform (on every editor change) maps envelope values
// to pixels, px = (x + XOffset) * XScale + XOrigin and alike for y, over the
// envelope's range or, with graph flags 0x20 / 0x40, the editor's zoom of
// it. Hit tests truncate pixels; painting rounds them. Hit radii are the
// editor's style metrics, doubled for a touch or pen pointer (number > 0).
//
// Editing: one PointerState per pointer number (0 the mouse). A left press
// starts, by what lies under it, a point drag (mode 1), a selection drag
// (2), a curvature drag (3), a segment drag (4), a smoothing drag (5 left,
// 6 right) or a rubber band (0); Ctrl or the envelope's drawing mode draws
// with the pencil, Ctrl+right erases. Double clicks delete or add points
// and reset handles; the wheel changes smoothing; Ctrl+A (on key up)
// selects all, Delete removes the selection. Fixed and locked points resist.
//
// Threads: the envelope is read by the audio thread (TryCompile), so every
// read or change of its points takes the envelope's lock, shared to read
// and exclusive to change, for the edit only: painting copies the envelope
// under a shared hold and draws from the copy, and change events fire
// after the lock is released. Everything else runs on the user-interface
// thread.
//
// Ownership: the graph starts with an own empty envelope; SetEnvelope
// binds another one, owned or not. An owned envelope goes with the graph
// or with the next SetEnvelope / CreateOwnEnvelope.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "gui/ZGraph.h"

class ZControl;
class ZControlContentRef;
class ZDrawer;
class ZGraphAxis;
class ZGraphEditor;

// How the envelope menu and the envelope presets reach a graph's envelope
// without knowing the graph (the envelope access of the preset helpers).
//
//   MakePresetPreview(node, content, control)
//                 the entry's content gets a 48 x 48 picture (scaled by the
//                 control's style) of the preset's curve: style colour 4 at
//                 alpha 0, framed at alpha (A + 1) / 8, the curve drawn in
//                 overlay mode over the current envelope's ranges unless the
//                 preset has its own. Under a shared hold of the lock
//   SavePreset(node)   the envelope's store, then "minx", "maxx", "miny" and
//                 "maxy" always (an existing key keeps its letter case)
//   LoadPreset(node)   the envelope's store under an exclusive hold, then
//                 one NotifyEnvelopeChanged
class ZEnvelopeProvider {
 public:
  virtual ZEnvelope* GetEnvelope() = 0;
  // Null without an envelope.
  virtual ZLock* GetEnvelopeLock() = 0;
  // One counter step and the change event at once, for all points (-1).
  virtual void NotifyEnvelopeChanged() = 0;
  // Bit 0 is cleared by SetEnvelope and by AddPoint; the presets read it.
  uint8_t ProviderFlags = 0;

  void MakePresetPreview(const ZDataNode& node, ZControlContentRef& content, const ZControl* control);
  void SavePreset(ZDataNode& node);
  void LoadPreset(ZDataNode& node);

 protected:
  ZEnvelopeProvider() = default;
  ~ZEnvelopeProvider() = default;
};

// The curve of an envelope across the drawer's whole bitmap: n = W - 2
// values over MinX..MaxX, drawn from x 1 to W - 2 with MaxY at row 0 and
// MinY at row H - 2, one pixel wide in the colour and mode. Nothing below
// 3 x 3 pixels. Compiles a curve of its own (the envelope's lock, when it
// has one, is taken by the compile).
void PlotEnvelope(const ZEnvelope& envelope, ZDrawer& drawer, int32_t mode, ZColor color);

class ZEnvelopeGraph : public ZGraph {
 public:
  // Own flags.
  static constexpr uint8_t kOwnsEnvelope = 0x01;
  static constexpr uint8_t kImmediateNotify = 0x04;
  static constexpr uint8_t kFillBelow = 0x10;
  static constexpr int32_t kPointerCount = 16;

  // Drag modes.
  enum DragMode : int32_t {
    kRubberBand = 0,
    kDragPoint = 1,
    kDragSelection = 2,
    kDragCurvature = 3,
    kDragSegment = 4,
    kDragSmoothingLeft = 5,
    kDragSmoothingRight = 6,
  };

  struct PointerState {
    int32_t index = -1;  // point or segment dragged; -1 none
    int32_t mode = kDragPoint;
    bool changed = false;  // a deferred change waits for the release
    ZPoint last{0, 0};     // relative to the editor
    bool fine = false;
    // The point the drag began on, compared by address only: an edit from
    // elsewhere may delete it, and the drag must then touch no point.
    const ZEnvelopePoint* point = nullptr;
  };

  // The readout text of a point; null uses the editor's formatter.
  using PointTextFunction = ZString& (*)(ZString& out, ZEnvelopeGraph& graph, const ZEnvelopePoint& point);

  ZEnvelopeGraph();
  ~ZEnvelopeGraph() override;

  ZEnvelope* Envelope() const { return envelope_; }
  ZEnvelopeProvider& Provider() { return provider_; }
  // Deletes the current envelope when owned and binds the new one.
  void SetEnvelope(ZEnvelope* envelope, bool owned);
  // Deletes the current envelope when owned and binds a new empty own one.
  void CreateOwnEnvelope();

  // --- ZGraph
  void GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const override;
  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;
  int32_t GetCursorAt(ZGraphView& view, ZPoint point) override;
  void OnEditorChanged(ZGraphView& view) override;
  // The envelope through its own store.
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  bool NeedsPresetContentForCaption() const { return true; }
  // The graph's help (only while flag 0x01 is set) and the menu's page of
  // the manual.
  void ExportHelpInfo(ZDataNode& help) override;
  void WriteManual(ZGraphView& view, ZManualWriter& writer) override;
  // The selected points, or all of them when none is.
  void CollectAffectedPoints(std::vector<ZEnvelopePoint*>& points);

  // --- presets (ZEnvelopeGraphPresets.cpp): the caption is the preset's
  // name with a preview of its curve, made from its settings.
  bool PresetCaptionNeedsSettings() const override { return true; }
  bool GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) override;
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  // The control whose style the previews take (the graph's editor view).
  const ZControl* PreviewControl = nullptr;

  // --- geometry
  void UpdateTransform(const ZGraphView& view);
  void UpdateUnitMarks(ZGraphEditor& editor);
  double XToPixel(double x) const { return (x + XOffset) * XScale + XOrigin; }
  double YToPixel(double y) const { return (y + YOffset) * YScale + YOrigin; }
  // With snap the value goes to the editor's nearest grid line.
  double PixelToX(ZGraphView& view, int32_t px, bool snap) const;
  double PixelToY(ZGraphView& view, int32_t py, bool snap) const;
  // The handle of segment i (points i and i + 1) in values; compiles the
  // curve when the type's handle lies on it. Under the envelope's lock.
  void GetCurvatureHandle(const ZEnvelope& envelope, int32_t i, double& x, double& y);
  // The X limits of point i's smoothing bar at full smoothing.
  static void GetSmoothingExtent(const ZEnvelope& envelope, int32_t i, double& left, double& right);
  // The shown bar: [X + (left - X) * s1, X + (right - X) * s2].
  static void GetShownSmoothing(const ZEnvelope& envelope, int32_t i, double& left, double& right);
  static bool HasCurvatureHandle(const ZEnvelopePoint& p);

  // --- hit tests; -1 when nothing is hit. touch doubles the radius.
  int32_t PointAt(ZGraphView& view, bool touch, ZPoint p);
  int32_t CurvatureHandleAt(ZGraphView& view, bool touch, ZPoint p);
  int32_t SmoothingHandleAt(ZGraphView& view, bool touch, ZPoint p, bool& leftSide);
  int32_t SegmentAt(ZGraphView& view, bool touch, ZPoint p);

  // --- editing (ZEnvelopeGraphEdit.cpp)
  void AddPoint(ZGraphView& view, int32_t pointer, int32_t x, int32_t y, int32_t direction, bool onCurve);
  bool DeletePointAt(ZGraphView& view, int32_t pointer, int32_t x, int32_t y);
  void DrawPoints(ZGraphView& view, int32_t pointer, int32_t x, int32_t y, int32_t lastX);
  void ErasePoints(ZGraphView& view, int32_t pointer, int32_t x, int32_t y, int32_t lastX);
  void NotifyAllChanged() { NotifyPointChanged(-1); }
  // One counter step, then the change event at once with this graph as
  // sender; nothing without an envelope.
  void NotifyPointChanged(int32_t index);
  void NotifyEdit(PointerState& state);
  const PointerState& Pointer(int32_t n) const { return pointers_[n]; }
  // No point hovered or dragged by the pointer, as when the mouse left.
  void ResetPointer(int32_t n) { pointers_[n] = PointerState{}; }

  // Style metric n of the view's style; the hit radii and painting sizes.
  static int32_t Metric(ZGraphView& view, int32_t n);

  double XOffset = 0.0, XScale = 1.0, XStep = 1.0, XOrigin = 0.0;
  double YOffset = 0.0, YScale = -1.0, YStep = -1.0, YOrigin = 0.0;
  double InverseXRange = 1.0, InverseYRange = 1.0;
  double Ranges[4] = {0.0, 1.0, 0.0, 1.0};
  double Selection[4] = {0.0, 0.0, 0.0, 0.0};  // X0, Y0, X1, Y1 in values
  int32_t MinimumPoints = 0;
  int32_t MaximumPoints = 2147483647;
  PointTextFunction PointText = nullptr;
  // The step sequence the envelope menu's step sequencer keeps between
  // uses: no count (-1) until the first.
  int32_t StepCount = -1;
  double StepValues[32] = {};
  uint8_t OwnFlags = 0x3e;

 private:
  class ProviderPart final : public ZEnvelopeProvider {
   public:
    explicit ProviderPart(ZEnvelopeGraph& graph) : graph_(graph) {}
    ZEnvelope* GetEnvelope() override { return graph_.envelope_; }
    ZLock* GetEnvelopeLock() override { return graph_.envelope_ != nullptr ? graph_.envelope_->Lock : nullptr; }
    void NotifyEnvelopeChanged() override { graph_.NotifyAllChanged(); }

   private:
    ZEnvelopeGraph& graph_;
  };

  ZLock* EnvelopeLock() const { return envelope_ != nullptr ? envelope_->Lock : nullptr; }
  // The point readout of the last paint's copy.
  ZString PointReadout(ZGraphView& view, const ZEnvelopePoint& point);
  ZString Readout(ZGraphView& view, const ZEnvelope& copy);
  void DragStep(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers);
  bool OnLeftDown(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers, bool touch);
  bool OnLeftUp(ZGraphView& view, PointerState& state, uint8_t modifiers);
  bool OnDoubleClick(ZGraphView& view, PointerState& state, ZPoint p, bool touch);
  bool OnWheel(ZGraphView& view, ZPoint p, int32_t delta, bool touch);
  void ShowMenu(ZGraphView& view, ZPoint p, bool touch);
  void Repaint(ZGraphView& view);

  ZEnvelope* envelope_ = nullptr;
  ProviderPart provider_{*this};
  PointerState pointers_[kPointerCount];
  ZEnvelopeCurve curve_;
  ZCriticalSection lock_;
  std::unique_ptr<ZGraphAxis> xUnitMarks_, yUnitMarks_;
  ZEnvelope paintCopy_;
  std::vector<float> columns_;
  ZPointFArray polyline_;
};
