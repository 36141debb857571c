/*
 * Sets up caption controls that stay out of keyboard navigation and leave the cursor to the
 * parent. Two of the classes take their settings from ApplyStaticLook, which runs after the base
 * constructor and so overrides its values; the colour field sets its own. For that field,
 * measuring and painting ask the same test whether there is a caption, so an empty one neither
 * takes room nor is drawn.
 */
#include "gui/standard/ZStatic.h"

#include <algorithm>

#include "graphics/ZControlDrawer.h"
#include "gui/styles/ZStyles.h"

ZStatic::ZStatic(ZControl* parent, const ZString& name, const ZControlContentRef& content, bool stretch)
    : ZContentControl(parent, name, content) {
  ApplyStaticLook(*this);
  if (!stretch) LayoutRatioX = 0;
}

void ZStatic::ApplyStaticLook(ZContentControl& control) {
  control.TabStop = false;
  control.PassCursorToParent = true;
  control.UpperCaseAllowed = false;
  control.ControlType = 7;
  control.ContentOpacity = 180;
}

ZLabel::ZLabel(ZControl* parent, const ZString& name, const ZControlContentRef& content)
    : ZContentControl(parent, name, content) {
  ZStatic::ApplyStaticLook(*this);
  LayoutPlacement = 1;
  LayoutRatioX = 0;
  LayoutRatioY = 0;
}

void ZLabel::GetContentSize(int32_t& width, int32_t& height) {
  ZContentControl::GetContentSize(width, height);
  if (ZStyles* style = GetStyle()) width += style->GetMetric(7);
}

ZColorLabel::ZColorLabel(ZControl* parent, const ZString& name)
    : ZContentControl(parent, name, ZControlContentRef::FromString(ZString(), 24)) {
  TabStop = false;
  PassCursorToParent = true;
  UpperCaseAllowed = false;
  ControlType = 1;
}

bool ZColorLabel::CaptionShowsSomething() {
  const ZControlContentRef content = GetContent(0, 0, nullptr);
  const ZControlContent& c = *content;
  return c.HasIcon() || c.IsFormatted() || (c.HasText() && content.GetText().Length() > 0);
}

void ZColorLabel::GetContentSize(int32_t& width, int32_t& height) {
  int32_t w = 1, h = 1;
  // Without a caption to show, w and h keep their 1 and the base class does not measure.
  if (CaptionShowsSomething()) ZContentControl::GetContentSize(w, h);
  width = std::max(w, 1);
  height = std::max(h, 1);
}

int32_t ZColorLabel::GetCursorAt(ZPoint point) {
  if ((Flags & kClickable) != 0) return 4;
  return ZContentControl::GetCursorAt(point);
}

void ZColorLabel::PaintContent(ZControlDrawer& drawer) {
  // The field is a plain colour: it never shows a paint state.
  PaintState = false;
  NextPaintState = false;
  // Right and bottom are inclusive: a width of 10 with an inset of 2 fills columns 2 to 7.
  const ZRect fill{Inset, Inset, Width() - 1 - Inset, Height() - 1 - Inset};
  ZColor c = (Color >> 24) != 0 ? ZColor(Color) : drawer.GetColor(ColorIndex);
  const int32_t a = c.Alpha();
  const int32_t a1 = drawer.GetColor(1).Alpha();
  // The added ones keep the ends exact: with Opacity, a and a1 all 255 the result is (256 * 255)
  // >> 8 = 255, and with Opacity 0 it is 0.
  c.SetAlpha(static_cast<uint8_t>(((((Opacity * (a + 1)) >> 8) + 1) * a1) >> 8));
  if (!fill.IsEmpty()) {
    if (CornerRadius != 0)
      drawer.FillRoundRectangle(fill, CornerRadius, c, kDrawAlphaBlend);
    else
      drawer.FillRectangle(fill, c, kDrawAlphaBlend);
  }
  if (CaptionShowsSomething()) ZContentControl::PaintContent(drawer);
}
