/*
 * Turns one bound value into the end point of a line. ReadTemplate stores three layout points
 * relative to the control, and PaintContent scales, blends and stretches them anew at each paint,
 * so no angle or tip is kept between paints.
 */
#include "gui/editor/templates/ZNeedleTemplate.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZControlDrawer.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

ZNeedleTemplate::ZNeedleTemplate(ZControl* parent, const ZString& name, ZValuePart* value)
    : ZControl(parent, name), Value(value) {
  ControlType = 1;  // "nobackground"
  // Events and hit tests go to the controls beneath.
  ExcludedFromEvents = true;
  TakesMouseInput = false;
  TabStop = false;
}

void ZNeedleTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry*) {
  const ZPoint size = ZTemplateRequireIntPair(element, "size");
  const ZPoint origin = Position();
  // Subtracts the control's position, which must therefore be set before ReadTemplate runs: with
  // the control at 100,50 a centre of 120,80 is kept as 20,30.
  auto relative = [&](const char* key) {
    const ZPoint p = ZTemplateRequireIntPair(element, key);
    return ZPoint{p.x - origin.x, p.y - origin.y};
  };
  Center = relative("center");
  Min = relative("min");
  Max = relative("max");
  Color = ZTemplateReadColor(element, "color", ZColor(0xFF000000u));
  LineWidth = ZTemplateReadInt(element, "linewidth", 4);
  DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  SetSize(size.x, size.y);
}

void ZNeedleTemplate::PaintContent(ZControlDrawer& drawer) {
  const double v = Value != nullptr ? Value->GetNormalized() : 0.0;
  const double cx = Center.x * ScaleX;
  const double cy = Center.y * ScaleY;
  const double d0x = Min.x * ScaleX - cx;
  const double d0y = Min.y * ScaleY - cy;
  const double d1x = Max.x * ScaleX - cx;
  const double d1y = Max.y * ScaleY - cy;
  const double dx = (1.0 - v) * d0x + v * d1x;
  const double dy = (1.0 - v) * d0y + v * d1y;
  const double length = std::hypot(d0x, d0y);
  // Stretches the blend back to full length. Arms of (-30,0) and (0,-30) at 0.5 blend to
  // (-15,-15), 21.2 long, so k is 1.41 and the tip lies at (-21.2,-21.2). The floor of 1e-10
  // prevents a division by zero when the arms cancel out.
  const double k = length / std::max(std::hypot(dx, dy), 1e-10);
  ZColor color = Color;
  if (!IsEnabledWithParents()) color.SetAlpha(ZTemplateScaleAlpha(color.Alpha(), DisabledAlpha));
  const ZPen pen{color, std::max(1, ZTemplateRound(LineWidth * ScaleX)), kDrawAlphaBlend};
  drawer.LineToF(ZPointF{cx, cy}, ZPointF{cx + dx * k, cy + dy * k}, pen);
}
