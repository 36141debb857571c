// The panel's XY pad: the pad's editing (two bound values, dragging, keys,
// point weights) dressed in pictures from the layout instead of the
// style's drawing: a background colour, a background picture, the pad's
// weight lines when asked for (circular pads only), and a handle picture at
// the handle's place. The pad area is inset by half the handle picture (and
// the border), so that the picture stays inside.
//
//   ReadTemplate  the colour filters, the four picture series, corner,
//                 disabled alpha, border, colours, handle size, scales,
//                 "circle", line switches, alphas and the required "size";
//                 raises "No images are available for an XY pad." without a
//                 loadable "image"
//   painting      no frame; colour, background picture (nine-patch by
//                 "corner"), lines, handle picture. The margin is stored on
//                 every paint for the pad's editing
//
// Geometry in layout pixels times the display scale the editor keeps in
// ScaleX and ScaleY. User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "gui/controls/ZXYPad.h"
#include "gui/editor/templates/ZTemplateReading.h"

class ZDataNode;
class ZImageRegistry;

class ZXYPadTemplate : public ZXYPad {
 public:
  // The values belong to the macro controls (never owned); four points.
  ZXYPadTemplate(ZControl* parent, const ZString& name, ZValuePart* xValue, ZValuePart* yValue);

  bool PaintBackground(ZControlDrawer& drawer) override;
  void PaintContent(ZControlDrawer& drawer) override;
  ZRect GetPadRect() override;
  // rint(n x scale x): the pad's metric numbers as layout pixels.
  int32_t GetStyleMetric(int32_t n) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  ZImageSeries Image, ImageDisabled;
  ZImageSeries Background, BackgroundDisabled;
  uint8_t DisabledAlpha = 30;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  ZColor BackgroundColor{0u};
  ZColor LineColor{0xFF000000u};
  ZPoint Corner{0, 0};
  ZPoint Border{0, 0};
  ZPoint HandleSize{1, 1};
  double HandleScale = 1.0;
  double BackgroundScale = 1.0;
  bool ColoredLines = true;
  bool PaintLines = false;
  uint8_t BitmapAlpha = 255;
  uint8_t BackgroundAlpha = 255;
  ZPoint Margin{0, 0};

 private:
  void PaintBackgroundPicture(ZDrawer& drawer, uint8_t enabledAlpha);
};
