// A needle of the panel: a straight line from a pivot whose direction
// follows the bound value, like the pointer of an analogue meter. The
// mouse passes through it to the controls beneath.
//
//   ReadTemplate  the required "size", "center", "min" and "max" (panel
//                 coordinates, kept relative to the control), "color",
//                 "linewidth" and the disabled alpha
//   painting      the direction blends the pivot-to-min and pivot-to-max
//                 vectors by the value (not their angles), and the needle
//                 is always as long as the pivot-to-min distance; so a max
//                 point mirrored through the pivot gives no needle at 0.5.
//                 Without a value it points at the min point
//
// Geometry in layout pixels times ScaleX and ScaleY. User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZControl.h"
#include "gui/editor/templates/ZTemplateReading.h"

class ZValuePart;

class ZNeedleTemplate : public ZControl {
 public:
  ZNeedleTemplate(ZControl* parent, const ZString& name, ZValuePart* value);

  void PaintContent(ZControlDrawer& drawer) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  ZValuePart* Value = nullptr;
  ZPoint Center{0, 0};
  ZPoint Min{0, 0};
  ZPoint Max{0, 0};
  ZColor Color{0xFF000000u};
  int32_t LineWidth = 4;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  uint8_t DisabledAlpha = 30;
};
