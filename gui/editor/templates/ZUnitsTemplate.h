// The value text of a parameter, with its units, over an optional
// stretchable background, optionally underlined by a bar from the value's
// origin to the value; dragging the text changes the parameter.
//
//   ReadTemplate  the font template, the background images through the
//                 element's colour filter, corners, the bar ("hl",
//                 "hlcolor" or "hlalpha", "hlround", its corner, border and
//                 offset), "resize", "bitmapalpha" and "size"
//   painting      nothing at all for an empty text; else the background,
//                 the bar, the text
//
// Geometry in layout pixels times ScaleX and ScaleY. User-interface thread.
#pragma once

#include <cstdint>

#include "gui/editor/templates/ZFontTemplate.h"
#include "gui/editor/templates/ZTemplateReading.h"
#include "gui/standard/ZDragValueControl.h"

class ZParameterBase;

class ZUnitsTemplate : public ZDragValueControl {
 public:
  // Bound to the value part of the source (none when it has none).
  ZUnitsTemplate(ZControl* parent, const ZString& name, ZParameterBase* valueSource);

  // Nothing behind the pictures: the content control's fill for an
  // inverted look (a light parent) would cover the panel's background.
  bool PaintBackground(ZControlDrawer&) override { return true; }
  void PaintContent(ZControlDrawer& drawer) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  ZFontTemplate FontTemplate;
  ZParameterBase* ValueSource = nullptr;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  ZImageSeries Image, ImageDisabled;
  ZPoint Corner{0, 0};
  ZPoint HighlightCorner{0, 0};
  ZPoint HighlightBorder{0, 0};
  ZPoint HighlightOffset{0, 0};
  double Resize = 1.0;
  uint8_t BitmapAlpha = 255;
  ZColor HighlightColor{0u};
  int32_t HighlightRadius = 0;

 private:
  void PaintBar(ZDrawer& drawer, double scale, bool enabled);
};
