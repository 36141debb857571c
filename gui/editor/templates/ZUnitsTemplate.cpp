/*
 * Paints a parameter's value as text, over an optional picture and a bar running from the
 * reference position to the current value. ValueSource supplies the text, while its value part,
 * handed to the drag control, supplies the bar's positions. PaintContent draws picture, bar and
 * text in that order, and the corner scale the picture ends up with is passed on to PaintBar so
 * that the two line up.
 */
#include "gui/editor/templates/ZUnitsTemplate.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "params/ZParameterBase.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

namespace {

// Null for a missing source or a part of another type; the control then still shows its text but
// no bar.
ZValuePart* ValuePartOf(ZParameterBase* source) {
  return source != nullptr ? dynamic_cast<ZValuePart*>(source->GetValuePart()) : nullptr;
}

}  // namespace

// The false leaves ownership of the value part with its parameter.
ZUnitsTemplate::ZUnitsTemplate(ZControl* parent, const ZString& name, ZParameterBase* valueSource)
    : ZDragValueControl(parent, name, ValuePartOf(valueSource), false), ValueSource(valueSource) {
  ControlType = 1;  // "nobackground"
}

void ZUnitsTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  FontTemplate.Read(element);
  const ZColorFilter filter = ZTemplateReadColorFilter(element);
  ZTemplateLoadSeries(Image, element, "image", registry, filter);
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, filter);
  Corner = ZTemplateReadIntPair(element, "corner", Corner);
  // Falls back to the picture's corner, so Corner must already have been read.
  HighlightCorner = ZTemplateReadIntPair(element, "hlcorner", Corner);
  HighlightOffset = ZTemplateReadIntPair(element, "hloffset", HighlightOffset);
  HighlightBorder = ZTemplateReadIntPair(element, "hlborder", HighlightBorder);
  Resize = ZTemplateReadDouble(element, "resize", 1.0);
  BitmapAlpha = static_cast<uint8_t>(ZTemplateReadInt(element, "bitmapalpha", 255));
  if (ZTemplateReadInt(element, "hl", 0) != 0) {
    if (ZTemplateAttribute(element, "hlcolor") != nullptr) {
      HighlightColor = ZTemplateReadColor(element, "hlcolor", HighlightColor);
    } else {
      const uint32_t alpha = static_cast<uint32_t>(ZTemplateReadInt(element, "hlalpha", 52));
      HighlightColor = FontTemplate.Color;
      // Weights the bar's alpha by the font colour's. Adding 1 keeps full alpha exact: 52 with 255
      // stays 52, and with 128 it becomes 26.
      HighlightColor.SetAlpha(static_cast<uint8_t>((alpha * (FontTemplate.Color.Alpha() + 1u)) >> 8));
    }
    HighlightRadius = ZTemplateReadInt(element, "hlround", 0);
  } else {
    // Alpha 0 is the sign by which PaintContent leaves the bar out.
    HighlightColor.SetAlpha(0);
  }
  const ZPoint natural =
      ZHasVariants(Image) ? ZPoint{ZLastVariant(Image).Width(), ZLastVariant(Image).Height()} : ZPoint{0, 0};
  const ZPoint size = ZTemplateReadIntPair(element, "size", natural);
  SetSize(size.x, size.y);
}

void ZUnitsTemplate::PaintContent(ZControlDrawer& drawer) {
  const int32_t w = Width();
  const int32_t h = Height();
  if (ValueSource == nullptr || w < 1 || h < 1) return;
  const ZString text = ValueSource->GetValueText();
  if (text.Length() == 0) return;
  const bool enabled = IsEnabledWithParents();
  double scale = Resize * ScaleX;
  if (ZHasVariants(Image)) {
    const ZSeriesChoice c = ZChooseSeries(Image, ImageDisabled, enabled, FontTemplate.DisabledAlpha);
    const ZBitmap& reference = ZLastVariant(Image);
    // With a corner the variant is chosen by the scaled reference width, which keeps the corners
    // near their drawn size however wide the control is: 300 at scale 0.5 asks for 150. Without
    // one the whole picture is stretched, so the control's width decides.
    const ZBitmap& b =
        Corner.x != 0 ? ZImageRegistry::GetBitmapForSize(*c.series, ZTemplateRound(reference.Width() * scale), false)
                      : ZImageRegistry::GetBitmapForSize(*c.series, w, true);
    // The scale is replaced by the one really applied, which PaintBar needs for its corners and
    // radius.
    scale = PaintBitmapVariant(drawer, ZRect{0, 0, w - 1, h - 1}, b, reference.Width(), reference.Height(), Corner,
                               ZTemplateScaleAlpha(BitmapAlpha, c.alpha), kDrawAlphaBlend, scale);
  }
  const bool fontReady = FontTemplate.SelectForPainting(ScaleX, ScaleY);
  // The bar does not depend on the font, so it is painted even when selecting the font failed.
  if (Value != nullptr && HighlightColor.Alpha() != 0) PaintBar(drawer, scale, enabled);
  if (!fontReady) return;
  const int32_t px = ZTemplateRound(FontTemplate.ShiftX * ScaleX);
  const int32_t py = ZTemplateRound(FontTemplate.ShiftY * ScaleY);
  ZTemplateTextOut(drawer, &FontTemplate.Font, ZRect{px, py, w - 1 + px, h - 1 + py}, FontTemplate.PrepareText(text),
                   FontTemplate.Alignment, FontTemplate.DrawColor(enabled));
}

void ZUnitsTemplate::PaintBar(ZDrawer& drawer, double scale, bool enabled) {
  const int32_t cx = ZTemplateRound(HighlightCorner.x * scale);
  const int32_t cy = ZTemplateRound(HighlightCorner.y * scale);
  const int32_t ox = ZTemplateRound(HighlightOffset.x * ScaleX);
  const int32_t bx = ZTemplateRound(HighlightBorder.x * ScaleX);
  const int32_t oy = ZTemplateRound(HighlightOffset.y * ScaleY);
  const int32_t by = ZTemplateRound(HighlightBorder.y * ScaleY);
  // The corner and border narrow the track from both ends, while the offset moves both ends the
  // same way. Width 100 with corner 10, offset 2 and border 3 gives 15 to 88.
  const int32_t j = cx + ox + bx;
  const int32_t k = Width() - 1 - cx + ox - bx;
  const int32_t t = cy + oy + by;
  const int32_t b = Height() - 1 - cy + oy - by;
  auto end = [&](double position) {
    // In a narrow control k can fall below j, and std::clamp needs its bounds in order. On a track
    // from 15 to 88, position 0.5 gives 15 + 36 = 51.
    return std::clamp(j + ZTemplateRound(position * (k - j)), std::min(j, k), std::max(j, k));
  };
  const int32_t v = end(Value->GetNormalizedStepped());
  const int32_t o = end(Value->GetReferenceNormalized());
  ZColor color = HighlightColor;
  if (!enabled) color.SetAlpha(ZTemplateScaleAlpha(color.Alpha(), FontTemplate.DisabledAlpha));
  // The value may lie on either side of the reference, so the ends are sorted.
  const ZRect bar{std::min(v, o), t, std::max(v, o), b};
  if (HighlightRadius <= 0) {
    drawer.FillRectangle(bar, color, kDrawAlphaBlend);
    return;
  }
  // The rounded track shows only between origin and value.
  ZClipGuard guard(drawer, bar, true);
  // The full track is filled each time, so its round ends stay in place while only the clip
  // follows the value.
  if (!guard.IsEmpty())
    drawer.FillRoundRectangle(ZRect{j, t, k, b}, ZTemplateRound(scale * HighlightRadius), color, kDrawAlphaBlend);
}
