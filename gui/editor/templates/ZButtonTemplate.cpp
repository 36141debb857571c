/*
 * Makes a knob template behave as a two-state button: reading fixes the frame height and control
 * size, a left release becomes a deferred event, and painting picks a state from the painted
 * value. The off caption selects the painting path, since while it is empty the knob's own drawing
 * runs and the state images and captions play no part.
 */
#include "gui/editor/templates/ZButtonTemplate.h"

#include "graphics/ZBitmapLayout.h"
#include "graphics/ZControlDrawer.h"
#include "settings/ZSettingsNode.h"

void ZButtonTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  ZKnobTemplate::ReadTemplate(element, registry);
  if (!ZHasVariants(Image)) return;
  // With no "height" attribute, an image 80 pixels high gives a frame, and so a control, 40 high.
  FrameHeight = ZTemplateReadInt(element, "height", ZLastVariant(Image).Height() / 2);
  SetSize(Width(), FrameHeight);
}

int32_t ZButtonTemplate::OnEvent(const ZControlEvent& event) {
  if (event.type == ZControlEvent::kLeftDown) return 1;
  if (event.type == ZControlEvent::kLeftUp) {
    // Event coordinates are relative to the window, so x 130 on a control whose left edge is at
    // 100 becomes 30. A release outside the control gives a negative point or one beyond its size.
    const ZRect place = RectInWindow();
    OnClick(ZPoint{event.x - place.left, event.y - place.top});
    return 1;
  }
  return ZControl::OnEvent(event);
}

void ZButtonTemplate::OnClick(ZPoint point) {
  ZButtonTemplateClick click{nullptr, this, point};
  ClickEvent.ExecuteDeferred(&ZGlobalPendingEvents(), &click);
}

void ZButtonTemplate::PaintContent(ZControlDrawer& drawer) {
  const uint8_t drawState = drawer.GetStateFlags();
  if (StateTextOff.Length() == 0) {
    PaintKnob(drawer, drawState);
    return;
  }
  const int32_t w = Width();
  const int32_t h = Height();
  if (w < 1 || h < 1 || !IsVisibleWithParents()) return;
  const bool on = PaintedValue(drawState) >= 0.5;
  const bool enabled = IsEnabledWithParents();
  ZImageSeries& state = on ? StateImageOn : StateImageOff;
  if (ZHasVariants(state)) {
    const ZSeriesChoice c = ZChooseSeries(state, ImageDisabled, enabled, FontTemplate.DisabledAlpha);
    const ZBitmap& last = ZLastVariant(state);
    // Without a corner the variant is picked for the control's width. With one it is picked for
    // the scaled artwork: a last variant 200 wide, factor 0.5 and ScaleX 1.5 ask for 150.
    const ZBitmap& b = StateCorner == 0
                           ? ZImageRegistry::GetBitmapForSize(*c.series, w, true)
                           : ZImageRegistry::GetBitmapForSize(
                                 *c.series, ZTemplateRound(last.Width() * StateImageFactor * ScaleX), false);
    // StateCorner counts pixels of the last variant, so a corner of 12 there becomes 6 in a
    // variant half as wide. The factor closing the call below carries the inverse ratio, which
    // keeps their product the same whichever variant was picked.
    const ZPoint corner{StateCorner * b.Width() / last.Width(), StateCorner * b.Height() / last.Height()};
    drawer.PaintBitmapLayout(ZRect{0, 0, w - 1, h - 1}, &b, ZRect{0, 0, b.Width() - 1, b.Height() - 1}, corner,
                             kBitmapFillStretch, kBitmapFillStretch, kBitmapFillStretch, c.alpha, kDrawAlphaBlend,
                             StateImageFactor * ScaleX * last.Width() / b.Width());
  }
  if (!FontTemplate.SelectForPainting(ScaleX, ScaleY)) return;
  // An empty on text falls back to the off text, which the early return above guarantees is not
  // empty.
  const ZString& text = on && StateTextOn.Length() > 0 ? StateTextOn : StateTextOff;
  ZColor color = on ? StateColorOn : FontTemplate.Color;
  if (!enabled) color.SetAlpha(ZTemplateScaleAlpha(color.Alpha(), FontTemplate.DisabledAlpha));
  const int32_t ox = ZTemplateRound(FontTemplate.ShiftX * ScaleX);
  const int32_t oy = ZTemplateRound(FontTemplate.ShiftY * ScaleY);
  ZTemplateTextOut(drawer, &FontTemplate.Font, ZRect{ox, oy, w - 1 + ox, h - 1 + oy}, text, FontTemplate.Alignment,
                   color);
}
