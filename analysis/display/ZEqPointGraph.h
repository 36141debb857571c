// The side-chain equalizer's band handles on its graph view: for each band
// a point at (frequency, gain), two width handles, guide lines and a ring
// when selected; and the mouse editing of the bands through them.
//
// The bands stay the model's (ZSideChainEqBase::Bands, which the audio
// design reads): the item points to the list and takes the model's Lock at
// each use, shared to paint, exclusive for every change, released before
// any event fires. ListenBand and ListenActive, which the audio thread's
// design reads, are written inside the same exclusive hold.
//
// Sizes: S(n) is n through the interface scale (the drawer's at a paint,
// the view's style in events); the point radius is S(HandleSize), the
// width ticks lie Width x (Dmax - Dmin) + Dmin from the point with Dmin =
// S(HandleSize + 10), Dmax = S(HandleSize + 50) (18 and 58 at 100 %).
// Band k takes EqBandColors[k mod 10], its value raised or lowered to the
// style's colour 1; band 0 is drawn on top and hit first.
//
// Mouse (OnEvent): a press selects and holds a point or a width handle, or
// starts a rubber band on empty space (PaintOptions 0x40, no modifier);
// moves drag the point (Shift keeps X, Alt keeps Y, Ctrl fine steps,
// Alt+Shift moves X and changes the width while listening to the band),
// the width handle (the pointer put back) or the rubber band; the selected
// bands follow the held one. A double-click switches a band on or off,
// restores a handle's default width, or enables the nearest disabled band
// at the pointer; the right button asks for the band's context (posted) or
// restores the default width on a handle; the wheel changes the width of
// the band under the pointer (one handle pixel a notch, 0.0005 with Ctrl;
// Alt leaves it to the view). Pointer identifiers 0 to 15 have their own
// drag records; others are not handled. No dynamic-gain handles: the
// seventh and ninth events stay declared and never fire.
//
// User-interface thread.
#pragma once

#include <bitset>
#include <vector>
#include <cstdint>

#include "analysis/ZEqBand.h"
#include "core/ZEvent.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZGraph.h"
#include "gui/controls/ZControlEvent.h"

class ZEqPointGraph;
class ZSideChainEqBase;

struct ZEqPointChange {
  ZPendingEventList* list;
  ZEqPointGraph* sender;
  int32_t band;
};

struct ZEqPointMouse {
  ZPendingEventList* list;
  ZControlEvent event;
  int32_t band;
};

// The ten band colours (hue, saturation 255, value), alpha 255.
const ZColor* EqBandColors();

class ZEqPointGraph : public ZGraph {
 public:
  static constexpr int32_t kDragRecords = 16;
  static constexpr int32_t kPendingBands = 256;
  static constexpr uint8_t kWidthHandles = 0x08;
  // PaintOptions
  static constexpr uint8_t kChangedAtEachStep = 0x01;
  static constexpr uint8_t kGuideLeft = 0x02;
  static constexpr uint8_t kGuideRight = 0x04;
  static constexpr uint8_t kGuideTop = 0x08;
  static constexpr uint8_t kGuideBottom = 0x10;
  static constexpr uint8_t kPointsAndRings = 0x20;
  static constexpr uint8_t kRubberBandSelection = 0x40;

  struct DragRecord {
    int32_t PressedPoint = -1;
    int32_t PressedWidthHandle = -1;
    int32_t PressedGainHandle = -1;  // dynamic-gain handles: never held here
    bool LeftSide = false;           // kept by a reset
    bool RubberBand = false;
    ZPoint LastPosition;
    std::bitset<kPendingBands> PendingChanged;

    bool IsIdle() const { return PressedPoint < 0 && PressedWidthHandle < 0 && PressedGainHandle < 0 && !RubberBand; }
    void Reset();
  };

  // The model's bands, lock and listen fields; HandleOptions 0x7E as the
  // side-chain equalizer sets it (no dynamic-gain handles).
  explicit ZEqPointGraph(ZSideChainEqBase* model);

  void GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const override;
  void UpdateMapping(const ZGraphView& view) override;
  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;
  int32_t GetCursorAt(ZGraphView& view, ZPoint point) override;
  void ExportHelpInfo(ZDataNode& help) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  virtual void PaintGuideLines(ZDrawer& drawer, ZRect area, ZPoint point, ZColor itemColour, ZColor bandColour);

  // Hit tests in view pixels: the first enabled band whose point zone
  // holds p (else the last disabled one), -1 for none; the first enabled
  // band with a width whose handle strip holds p (setting the record's
  // LeftSide when pointer >= 0).
  int32_t HitPoint(ZGraphView& view, ZPoint p) const;
  int32_t HitWidthHandle(ZGraphView& view, int32_t pointer, ZPoint p);
  // The band's colour (alpha: the base alpha A) for an item colour.
  ZColor BandColour(int32_t band, ZColor itemColour, ZColor styleColour1) const;
  ZEqBandList& Bands() const;
  const DragRecord& Record(int32_t pointer) const { return records_[pointer]; }

  ZSideChainEqBase* Model;
  double SelectionRect[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t ContextBand = -1;
  int32_t HandleSize = 8;
  int32_t PointRadius = 8;
  ZAlphaMask RingMask;
  int32_t RingMaskBuilds = 0;  // how often the ring was drawn anew
  uint8_t HandleOptions = 0x7E;
  uint8_t PaintOptions = 0x7B;

  ZEvent<ZEqPointChange> OnPointSelected;
  ZEvent<ZEqPointChange> OnPointPressed;  // posted
  ZEvent<ZEqPointChange> OnPointContext;  // posted; band -1
  ZEvent<ZEqPointChange> OnBandChanged;
  ZEvent<ZEqPointChange> OnBandEnabledChanged;
  ZEvent<ZEqPointMouse> OnPointMouseDown;
  ZEvent<ZEqPointMouse> OnGainHandleMouseDown;  // never fired
  ZEvent<ZEqPointMouse> OnWidthHandleMouseDown;
  ZEvent<ZEqPointMouse> OnDynamicHandleChanged;  // never fired

 private:
  void MarkBandChanged(DragRecord& record, int32_t band);
  void Fire(ZEvent<ZEqPointChange>& event, int32_t band);
  void Post(ZEvent<ZEqPointChange>& event, int32_t band);
  int32_t Scaled(ZGraphView& view, int32_t n) const;
  bool OnLeftDown(ZGraphView& view, DragRecord& r, const ZControlEvent& event, ZPoint p, double gx, double gy);
  bool OnMove(ZGraphView& view, DragRecord& r, const ZControlEvent& event, ZPoint p, double gx, double gy);
  bool OnLeftUp(ZGraphView& view, DragRecord& r);
  bool OnDoubleClick(ZGraphView& view, DragRecord& r, ZPoint p, double gx, double gy);
  bool OnWheel(ZGraphView& view, const ZControlEvent& event, ZPoint p);
  bool OnRightUp(ZGraphView& view, DragRecord& r, ZPoint p);

  DragRecord records_[kDragRecords];
};
