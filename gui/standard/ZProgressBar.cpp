/*
 * Computes a progress display on demand from the public Minimum, Maximum and Value. GetFraction
 * and PercentText treat the same three numbers separately, one clamped and one not, and nothing is
 * cached between calls.
 */
#include "gui/standard/ZProgressBar.h"

#include <cmath>
#include <cstdio>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZFont.h"
#include "settings/ZSettingsNode.h"

ZProgressBar::ZProgressBar(ZControl* parent, const ZString& name) : ZControl(parent, name) {
  ControlType = 21;
  LayoutRatioY = 0;
  TabStop = false;
  PassCursorToParent = true;
}

void ZProgressBar::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  // GetAttribute takes no name, so it must directly follow the HasAttribute that found the
  // attribute. A missing attribute leaves its field as it was.
  if (node.HasAttribute(ZHashedName("min"))) Minimum = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ZHashedName("max"))) Maximum = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ZHashedName("value"))) Value = node.GetAttribute().GetDouble();
}

double ZProgressBar::GetFraction(double x) const {
  if (Maximum == Minimum) return 1.0;
  const double range = Maximum - Minimum;
  // The comparisons are written negated because a NaN fails every one of them and so ends in the 0
  // branch; a plain range <= 0.0 would let it through.
  if (!(range > 0.0)) return 0.0;
  const double f = (x - Minimum) / range;
  if (!(f > 0.0)) return 0.0;
  return f < 1.0 ? f : 1.0;
}

ZString ZProgressBar::PercentText() const {
  const double p = Maximum == Minimum ? 100.0 : (Value - Minimum) * 100.0 / (Maximum - Minimum);
  // Rounded in the current (nearest, ties to even) mode; + 0.0 turns a
  // negative zero into "0".
  const double r = std::isfinite(p) ? std::nearbyint(p) + 0.0 : 0.0;
  // The largest finite double prints 309 digits; with sign, percent sign and terminator that still
  // fits.
  char text[400];
  std::snprintf(text, sizeof text, "%.0f%%", r);
  return ZString::FromCString(text);
}

void ZProgressBar::GetContentSize(int32_t& width, int32_t& height) {
  const ZFont* font = GetFont();
  // Without a font both sizes keep the caller's values.
  if (font == nullptr) return;
  // Measures a fixed text, so the size does not change as the value advances.
  const ZTextSize size = font->GetTextSize(ZString("100%"));
  width = size.width;
  height = size.height;
}

void ZProgressBar::PaintContent(ZControlDrawer& drawer) {
  ZFont* font = GetFont();
  if (font == nullptr) return;
  ZColor color = drawer.GetColor(1);
  // An alpha of 255 with a metric of 128 gives 256 * 128 >> 8 = 128.
  color.SetAlpha(static_cast<uint8_t>(((color.Alpha() + 1) * drawer.GetMetric(46)) >> 8));
  drawer.DrawAlignedText(font, ZRect{0, 0, Width() - 1, Height() - 1}, PercentText(), 25, color,
                        kDrawAlphaBlend);
}

void ZProgressBar::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Progress-bar")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Progress bar shows the state during a time-consuming operation. The operation "
                                     "is finished when the progress percentage reaches 100%.")));
}
