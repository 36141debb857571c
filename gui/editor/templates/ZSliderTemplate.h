// The panel's slider: a dragged value control drawn from layout pictures.
// Layers: a background colour, the track picture, a bar between the
// value's origin and the value (a colour, a highlight picture clipped to
// the bar, or both), then the handle's shadow and the handle. The handle
// slides between the track's borders, or follows the path pos0, pos1,
// pos2 (position mode, when "pos0" is given). Dragging, wheel, keys and the
// reset gesture are the drag-value control's.
//
//   ReadTemplate  colour filters (one from the element, or "colorize" for
//                 the handle and "colorizebg" for track and highlight),
//                 "size", "vertical", the eight pictures and their
//                 geometry, alphas and colours; without "size" the
//                 pictures size the control, and without "image" either
//                 it raises "Slider requires size if there are no
//                 images."
//   painting      the handle at sub-pixel positions unless "subpixel" 0
//
// Geometry in layout pixels times ScaleX and ScaleY. User-interface thread.
#pragma once

#include <cstdint>

#include "gui/editor/templates/ZTemplateReading.h"
#include "gui/standard/ZDragValueControl.h"

class ZSliderTemplate : public ZDragValueControl {
 public:
  struct PointD {
    double x = 0.0;
    double y = 0.0;
  };

  ZSliderTemplate(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue = false);

  void PaintContent(ZControlDrawer& drawer) override;
  // Nothing behind the picture: the content control's fill for an
  // inverted look (a light parent) would cover the panel's background.
  bool PaintBackground(ZControlDrawer&) override { return true; }
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  // The handle's rectangle (x0, y0, x1, y1) at the stepped value f, in
  // control pixels; false without an "image".
  bool HandleRect(double f, ZRectF& rect) const;

  ZImageSeries Image, ImageDisabled;
  ZImageSeries Shadow, ShadowDisabled;
  ZImageSeries Background, BackgroundDisabled;
  ZImageSeries Highlight, HighlightDisabled;
  uint8_t DisabledAlpha = 30;
  bool PositionMode = false;
  bool Vertical = true;
  bool SubPixel = true;
  PointD Pos0, Pos1, Pos2;
  PointD HandleHalf;
  ZColor BarColor{0u};
  ZColor BackgroundColor{0u};
  ZPoint TrackInset{0, 0};
  ZPoint TrackShift{0, 0};
  int32_t Border = 0;
  ZPoint BackgroundCorner{0, 0};
  int32_t Start = 0;
  uint8_t ShadowAlpha = 128;
  uint8_t HighlightAlpha = 255;
  uint8_t BitmapAlpha = 255;
  uint8_t BackgroundBitmapAlpha = 255;
  double ScaleX = 1.0;
  double ScaleY = 1.0;

 private:
  // A track picture's variant for the control: by the scaled largest width
  // with a corner, else by the control's width.
  const ZBitmap& TrackVariant(ZImageSeries& series, const ZBitmap& largest);
  // The handle, or its shadow at the shadow alpha.
  void PaintHandleLayer(ZDrawer& drawer, ZImageSeries& main, ZImageSeries& disabled, ZRectF rect, bool enabled,
                        bool shadow);
};
