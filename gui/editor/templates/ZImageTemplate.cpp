/*
 * Draws a passive picture and takes no input. ReadTemplate loads both series and sets the size,
 * and PaintContent then chooses a variant by the control's current width, so before loading there
 * is nothing to paint.
 */
#include "gui/editor/templates/ZImageTemplate.h"

#include "graphics/ZControlDrawer.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "settings/ZSettingsNode.h"

ZImageTemplate::ZImageTemplate(ZControl* parent, const ZString& name) : ZControl(parent, name) {
  ControlType = 7;  // "static"
  // Events and hit tests go to the controls beneath.
  ExcludedFromEvents = true;
  TakesMouseInput = false;
  TabStop = false;
}

void ZImageTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  const ZColorFilter neutral;
  ZTemplateLoadSeries(Image, element, "image", registry, neutral);
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, neutral);
  Alpha = static_cast<uint8_t>(ZTemplateReadInt(element, "alpha", 255));
  DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  // The normal picture decides the size even while the control is disabled. A size of 0 x 0 makes
  // PaintContent return before it looks for a bitmap.
  const ZImageSeries* sizing = ZHasVariants(Image) ? &Image : ZHasVariants(ImageDisabled) ? &ImageDisabled : nullptr;
  if (sizing != nullptr)
    SetSize(ZLastVariant(*sizing).Width(), ZLastVariant(*sizing).Height());
  else
    SetSize(0, 0);
}

void ZImageTemplate::PaintContent(ZControlDrawer& drawer) {
  const ZSeriesChoice c = ZChooseSeries(Image, ImageDisabled, IsEnabledWithParents(), DisabledAlpha);
  if (!ZHasVariants(*c.series) || Width() < 1 || Height() < 1) return;
  const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*c.series, Width(), true);
  // Rectangles include their right and bottom pixels, hence the minus ones. An Alpha of 255 with a
  // choice alpha of 30 gives (256 * 30) >> 8 = 30.
  drawer.StretchBlt(ZRect{0, 0, Width() - 1, Height() - 1}, &b, ZRect{0, 0, b.Width() - 1, b.Height() - 1},
                    ZTemplateScaleAlpha(Alpha, c.alpha), kDrawAlphaBlend);
}
