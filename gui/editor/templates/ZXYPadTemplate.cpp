/*
 * Loads the pad's look from a layout element, then paints it over the editing inherited from
 * ZXYPad. ReadTemplate has to succeed first, because painting takes the handle's size from the
 * last variant of Image. Each PaintContent goes from the fill to the background picture, then
 * stores Margin, finds the handle's place and stretches the handle picture there. GetPadRect
 * insets the inherited rectangle by that Margin, so the area used for editing follows the latest
 * paint. ScaleX and ScaleY are applied while painting, so a changed display scale needs no second
 * read.
 */
#include "gui/editor/templates/ZXYPadTemplate.h"

#include <algorithm>

#include "core/ZException.h"
#include "graphics/ZControlDrawer.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "settings/ZSettingsNode.h"

ZXYPadTemplate::ZXYPadTemplate(ZControl* parent, const ZString& name, ZValuePart* xValue, ZValuePart* yValue)
    : ZXYPad(parent, name, ZString(), xValue, ZString(), yValue, false, false, 4) {
  ControlType = 1;  // "nobackground"
  ShowHoverState = true;
}

void ZXYPadTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  const ZColorFilter filter = ZTemplateReadColorFilter(element);
  // The background pictures take their own colouring, from a child element
  // (added empty when the layout has none).
  const ZColorFilter backgroundFilter = ZTemplateReadColorFilter(*element.ProvideSubItem(ZString("colorizebg")));
  ZTemplateLoadSeries(Image, element, "image", registry, filter);
  // Checked before ZLastVariant(Image) is used below for the default handle size.
  if (!ZHasVariants(Image)) throw ZException(ZString("No images are available for an XY pad."));
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, filter);
  ZTemplateLoadSeries(Background, element, "imagebg", registry, backgroundFilter);
  ZTemplateLoadSeries(BackgroundDisabled, element, "imagebgdisabled", registry, backgroundFilter);
  Corner = ZTemplateReadIntPair(element, "corner", ZPoint{0, 0});
  DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  // The current value is passed as the fallback, so a layout without the attribute keeps what the
  // field already holds. The two colours below work the same way.
  Border = ZTemplateReadIntPair(element, "border", Border);
  BackgroundColor = ZTemplateReadColor(element, "colorbg", BackgroundColor);
  LineColor = ZTemplateReadColor(element, "colorlines", LineColor);
  const ZBitmap& largest = ZLastVariant(Image);
  // Presence is tested separately because the fallback is the picture's own size, not a constant.
  // HandleSize only feeds the margin; the drawn handle is measured from Image, so a "handlesize"
  // of 10 on a 30 pixel picture narrows the inset and leaves the picture as large.
  if (ZTemplateAttribute(element, "handlesize") != nullptr) {
    const int32_t side = ZTemplateReadInt(element, "handlesize", 1);
    HandleSize = ZPoint{side, side};
  } else {
    HandleSize = ZPoint{largest.Width(), largest.Height()};
  }
  HandleScale = ZTemplateReadDouble(element, "resize", 1.0);
  BackgroundScale = ZTemplateReadDouble(element, "resizebg", 1.0);
  // Whatever the point count: only "circle" makes the pad round.
  Circular = ZTemplateReadInt(element, "circle", 0) != 0;
  ColoredLines = ZTemplateReadInt(element, "coloredlines", 1) != 0;
  PaintLines = ZTemplateReadInt(element, "paintlines", 0) != 0;
  // Clamped before the cast, which would otherwise wrap: 300 becomes 255 and not 44, -1 becomes 0
  // and not 255.
  BitmapAlpha = static_cast<uint8_t>(std::clamp(ZTemplateReadInt(element, "bitmapalpha", 255), 0, 255));
  BackgroundAlpha = static_cast<uint8_t>(std::clamp(ZTemplateReadInt(element, "bitmapalphabg", 255), 0, 255));
  const ZPoint size = ZTemplateParseIntPair(element.GetRequiredAttribute(ZHashedName("size")).GetString());
  SetSize(size.x, size.y);
}

// Until the first paint with a handle picture Margin is zero and this is the inherited rectangle.
ZRect ZXYPadTemplate::GetPadRect() {
  ZRect pad = ZXYPad::GetPadRect();
  pad.left += Margin.x;
  pad.top += Margin.y;
  pad.right -= Margin.x;
  pad.bottom -= Margin.y;
  return pad;
}

int32_t ZXYPadTemplate::GetStyleMetric(int32_t n) { return ZTemplateRound(n * ScaleX); }

bool ZXYPadTemplate::PaintBackground(ZControlDrawer& drawer) {
  // The pictures are the whole look: the style draws no frame.
  (void)drawer;
  return true;
}

// A disabled pad with its own disabled picture shows it without extra fading; one without shows
// the normal picture faded by enabledAlpha. The caller has checked that Background has variants.
void ZXYPadTemplate::PaintBackgroundPicture(ZDrawer& drawer, uint8_t enabledAlpha) {
  const bool enabled = IsEnabledWithParents();
  ZImageSeries& series = !enabled && ZHasVariants(BackgroundDisabled) ? BackgroundDisabled : Background;
  const uint8_t pictureAlpha = !enabled && ZHasVariants(BackgroundDisabled) ? 255 : enabledAlpha;
  const ZBitmap& reference = ZLastVariant(series);
  const int32_t lw = reference.Width();
  const int32_t lh = reference.Height();
  if (lw < 1 || lh < 1 || Width() < 1 || Height() < 1) return;
  // With a corner the picture is cut into nine parts whose corners keep the picture's scale, so
  // the variant is chosen by the scaled picture width: 100 wide at BackgroundScale 0.5 and ScaleX
  // 2 asks for 100. Without one the whole picture is stretched, so the control's width decides.
  const ZBitmap& b =
      Corner.x != 0 ? ZImageRegistry::GetBitmapForSize(series, ZTemplateRound(lw * BackgroundScale * ScaleX), false)
                    : ZImageRegistry::GetBitmapForSize(series, Width(), true);
  PaintBitmapVariant(drawer, ZRect{0, 0, Width() - 1, Height() - 1}, b, lw, lh, Corner,
                     ZTemplateScaleAlpha(BackgroundAlpha, pictureAlpha), kDrawAlphaBlend, BackgroundScale * ScaleX);
}

void ZXYPadTemplate::PaintContent(ZControlDrawer& drawer) {
  const bool enabled = IsEnabledWithParents();
  const uint8_t e = enabled ? 255 : DisabledAlpha;
  if (BackgroundColor.Alpha() != 0) {
    ZColor fill = BackgroundColor;
    fill.SetAlpha(ZTemplateScaleAlpha(fill.Alpha(), e));
    drawer.FillRectangle(ZRect{0, 0, Width() - 1, Height() - 1}, fill, kDrawAlphaBlend);
  }
  if (ZHasVariants(Background)) PaintBackgroundPicture(drawer, e);
  // Leaves Margin as it was, since there is no handle to make room for.
  if (!ZHasVariants(Image)) return;

  const ZSeriesChoice choice = ZChooseSeries(Image, ImageDisabled, enabled, DisabledAlpha);
  const ZBitmap& reference = ZLastVariant(Image);
  // Rounded twice, first to the display scale and then to the handle scale: 3 pixels at ScaleX
  // 1.25 and HandleScale 1.4 give 4, then 6, where a single rounding would give 5. The margin
  // below rounds in the same way, so both agree. Image is measured even when ImageDisabled is
  // drawn, so disabling does not resize the handle.
  const int32_t hw = ZTemplateRound(ZTemplateRound(reference.Width() * ScaleX) * HandleScale);
  const int32_t hh = ZTemplateRound(ZTemplateRound(reference.Height() * ScaleY) * HandleScale);
  const ZBitmap& handle = ZImageRegistry::GetBitmapForSize(*choice.series, hw, true);
  // Stored before the pad is drawn: its rectangle and its editing use it.
  const int32_t sizeX = ZTemplateRound(ZTemplateRound(HandleSize.x * ScaleX) * HandleScale);
  const int32_t sizeY = ZTemplateRound(ZTemplateRound(HandleSize.y * ScaleY) * HandleScale);
  // Half the handle is rounded up, so an odd size still fits: 15 gives 8, and a scaled border of 2
  // makes the inset 10.
  Margin = ZPoint{ZTemplateRound(Border.x * ScaleX) + (sizeX + 1) / 2,
                  ZTemplateRound(Border.y * ScaleY) + (sizeY + 1) / 2};

  ZPoint at;
  if (Circular && PaintLines) {
    // PaintPad draws the lines and also returns the handle's place; the other branch only asks for
    // the place and draws nothing.
    at = PaintPad(drawer, LineColor, ColoredLines, false);
  } else {
    const ZPointF p = GetHandlePosition();
    at = ZPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
  }
  // Rectangles include their right and bottom edges, hence the -1: hw 15 at x 50 covers 43 to 57.
  const ZRect target{at.x - hw / 2, at.y - hh / 2, at.x - hw / 2 + hw - 1, at.y - hh / 2 + hh - 1};
  drawer.StretchBlt(target, &handle, ZRect{0, 0, handle.Width() - 1, handle.Height() - 1},
                    ZTemplateScaleAlpha(BitmapAlpha, choice.alpha), kDrawAlphaBlend);
}
