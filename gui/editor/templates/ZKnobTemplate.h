// The panel's knob: a drag-value control whose whole look comes from the
// images its layout element names. One class covers film strips (a
// vertical strip of frames, one per value step, optionally cross-faded),
// arcs (an image shown between the origin's and the value's angles),
// turning images, level bars (an image clipped at filler positions),
// highlight spans (the part of an image between origin and value) and the
// value text drawn inside.
//
//   ReadTemplate  the images, frame geometry, fillers, units text and
//                 drag direction from the element; raises "Incorrect image
//                 size w,h not vertically divisible by ImageHeight n." and
//                 "Height not available."
//   painting      layers in order: strip, arc, turning image, highlight,
//                 units text, under the filler clip; missing layers are
//                 skipped, and a font the engine refuses skips the text
//                 alone (reported once)
//   Invalidate    also the follower, so a leader and its follower repaint
//                 together
//   EndDrag       the whole window repainted (the units text may reach
//                 beyond the control)
//
// Geometry in layout pixels times the display scale the editor keeps in
// ScaleX and ScaleY. User-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZString.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "gui/editor/templates/ZTemplateReading.h"
#include "gui/standard/ZDragValueControl.h"

class ZDataNode;
class ZImageRegistry;
class ZParameterBase;

class ZKnobTemplate : public ZDragValueControl {
 public:
  // 40 degrees.
  static constexpr double kDefaultBaseAngle = 0.6981317007977318;

  ZKnobTemplate(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue = false);

  // Nothing behind the pictures: the content control's fill for an
  // inverted look (a light parent) would cover the panel's background.
  bool PaintBackground(ZControlDrawer&) override { return true; }
  void PaintContent(ZControlDrawer& drawer) override;
  void Invalidate() override;
  void EndDrag() override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  // The knob's value for painting: the bound value's stepped position, or
  // with the pressed look (or without a value) 1 while pressed, else 0.
  double PaintedValue(uint8_t drawState) const;
  // This knob's drag or its leader's.
  bool IsDraggedWithLeader() const;

  ZFontTemplate FontTemplate;
  ZDragValueControl* Leader = nullptr;
  ZDragValueControl* Follower = nullptr;
  ZParameterBase* ValueTextSource = nullptr;
  // A meter's: while it reads false no signal was measured, and the knob
  // rests at its origin whatever value it holds.
  const std::atomic<bool>* ReadingArrived = nullptr;
  ZImageSeries Image, ImageDisabled;
  ZImageSeries Arc, ArcDisabled;
  ZImageSeries Rotated, RotatedDisabled;
  ZImageSeries Highlight, HighlightDisabled;
  uint8_t BitmapAlpha = 255;
  double BaseAngle = 0.0;
  int32_t FrameHeight = 0;
  int32_t FrameCount = 2;
  bool SquareFrames = true;
  bool FrameCountFromPicture = false;
  bool Blend = false;
  bool FillerInverted = false;
  bool AlwaysShowArc = false;
  ZIntegerList FillerX;
  ZIntegerList FillerY;
  ZPoint Corner{0, 0};
  bool PressedLook = false;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  bool UnitsInside = false;
  bool UnitsOnlyWhenDragging = false;
  uint8_t UnitsDepthWhenNotDragging = 255;
  ZColor UnitsColor{0xFFFFFFFFu};
  ZColor UnitsBackgroundColor{0xFFFFFFFFu};
  ZPoint UnitsBorder{0, 0};

 protected:
  // The layers of the knob into the control's rectangle (the button
  // template paints them too); a strip given here stands in for Image.
  void PaintKnob(ZDrawer& drawer, uint8_t drawState, ZImageSeries* strip = nullptr);

 private:
  void PaintStrip(ZDrawer& drawer, ZImageSeries& strip, ZRect r, double d, bool enabled);
  void PaintHighlight(ZDrawer& drawer, ZRect r, double d, double f, bool enabled);
  void PaintUnits(ZDrawer& drawer, ZRect r, bool enabled);
};
