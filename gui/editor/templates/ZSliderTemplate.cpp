/*
 * Draws a slider in layers from one normalized value. ReadTemplate loads the pictures and settles
 * size, orientation and handle travel; PaintContent then paints background colour, track picture,
 * value bar, highlight, shadow and handle, each over the last. Bar and highlight share one
 * rectangle computed from the track, while HandleRect places the handle separately, from the
 * control's size or from three given points. Dragging is left to the base class, whose direction
 * flag ReadTemplate sets.
 */
#include "gui/editor/templates/ZSliderTemplate.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

namespace slider_template {

ZSliderTemplate::PointD PairOf(const ZPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// Keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
uint8_t ReadByte(const ZDataNode& element, const char* key, int32_t fallback) {
  return static_cast<uint8_t>(ZTemplateReadInt(element, key, fallback) & 0xFF);
}

ZPoint SizeOf(const ZImageSeries& series) { return {ZLastVariant(series).Width(), ZLastVariant(series).Height()}; }

}  // namespace slider_template

ZSliderTemplate::ZSliderTemplate(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue)
    : ZDragValueControl(parent, name, value, ownsValue) {
  ControlType = 1;  // "nobackground"
  ShowHoverState = true;
}

void ZSliderTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  ZColorFilter handleFilter;
  ZColorFilter trackFilter;
  // Without either sub-item the element's own filter serves handle and track alike. Once one of
  // them exists, each part reads its own sub-item and the element's filter is not used at all.
  if (element.FindSubItem(ZString("colorize")) == nullptr && element.FindSubItem(ZString("colorizebg")) == nullptr) {
    handleFilter = ZTemplateReadColorFilter(element);
    trackFilter = handleFilter;
  } else {
    handleFilter = ZTemplateReadColorFilter(*element.ProvideSubItem(ZString("colorize")));
    trackFilter = ZTemplateReadColorFilter(*element.ProvideSubItem(ZString("colorizebg")));
  }
  const bool sized = ZTemplateAttribute(element, "size") != nullptr;
  const ZPoint size = ZTemplateReadIntPair(element, "size", ZPoint{0, 0});
  // The shape decides unless the attribute is given: 200 by 20 is horizontal, 40 by 40 vertical,
  // and so is a slider without a size.
  Vertical = ZTemplateReadInt(element, "vertical", !sized || size.y >= size.x ? 1 : 0) != 0;
  ZTemplateLoadSeries(Image, element, "image", registry, handleFilter);
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, handleFilter);
  ZTemplateLoadSeries(Shadow, element, "imageshadow", registry, handleFilter);
  ZTemplateLoadSeries(ShadowDisabled, element, "imageshadowdisabled", registry, handleFilter);
  ZTemplateLoadSeries(Background, element, "imagebg", registry, trackFilter);
  ZTemplateLoadSeries(BackgroundDisabled, element, "imagebgdisabled", registry, trackFilter);
  ZTemplateLoadSeries(Highlight, element, "imagehighlight", registry, trackFilter);
  ZTemplateLoadSeries(HighlightDisabled, element, "imagehighlightdisabled", registry, trackFilter);
  if (ZHasVariants(Background) || ZHasVariants(Highlight)) {
    TrackInset = ZTemplateReadIntPair(element, "bgsmaller", ZPoint{0, 0});
    TrackShift = ZTemplateReadIntPair(element, "bgshift", ZPoint{0, 0});
    Border = ZTemplateReadInt(element, "border", 0);
    BackgroundCorner = ZTemplateReadIntPair(element, "bgcorner", ZPoint{0, 0});
    Start = ZTemplateReadInt(element, "start", 0);
    if (ZHasVariants(Highlight)) HighlightAlpha = slider_template::ReadByte(element, "highlightalpha", 255);
  }
  SubPixel = ZTemplateReadInt(element, "subpixel", 1) != 0;
  ShadowAlpha = slider_template::ReadByte(element, "shadowalpha", 128);
  DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  BitmapAlpha = slider_template::ReadByte(element, "bitmapalpha", 255);
  BackgroundBitmapAlpha = slider_template::ReadByte(element, "bitmapalphabg", 255);
  BarColor = ZTemplateReadColor(element, "color", BarColor);
  BackgroundColor = ZTemplateReadColor(element, "colorbg", BackgroundColor);
  if (sized) {
    SetSize(size.x, size.y);
    // With "pos0" the handle's centre follows a path through three points, in layout pixels of the
    // control, instead of travelling from edge to edge.
    if (ZTemplateAttribute(element, "pos0") != nullptr) {
      PositionMode = true;
      Pos0 = slider_template::PairOf(ZTemplateReadIntPair(element, "pos0", ZPoint{0, 0}));
      Pos1 = slider_template::PairOf(ZTemplateReadIntPair(element, "pos1", ZPoint{0, 0}));
      Pos2 = slider_template::PairOf(ZTemplateReadIntPair(element, "pos2", ZPoint{0, 0}));
    }
    if (ZHasVariants(Image)) {
      const ZPoint handle = slider_template::SizeOf(Image);
      HandleHalf = {handle.x / 2.0, handle.y / 2.0};
    }
  } else {
    Vertical = ZTemplateReadInt(element, "vertical", 1) != 0;
    // Without a size the pictures supply it: a track picture gives both dimensions, else the
    // handle picture gives the thickness and "height" or "width" the length. The handle picture is
    // required even when there is a track picture.
    if (!ZHasVariants(Image)) throw ZException(ZString("Slider requires size if there are no images."));
    const ZPoint handle = slider_template::SizeOf(Image);
    if (ZHasVariants(Background)) {
      const ZPoint track = slider_template::SizeOf(Background);
      SetSize(track.x, track.y);
    } else if (Vertical) {
      SetSize(handle.x, ZTemplateRequireInt(element, "height"));
    } else {
      SetSize(ZTemplateReadInt(element, "width", 0), handle.y);
    }
  }
  // Only an explicit 0 selects horizontal dragging; a missing attribute clears the flag, whatever
  // the slider's orientation.
  const ZVariant* dragging = ZTemplateAttribute(element, "verticaldragging");
  if (dragging != nullptr && dragging->GetInt32() == 0)
    DragFlags |= kHorizontalDrag;
  else
    DragFlags &= static_cast<uint8_t>(~kHorizontalDrag);
}

// --- painting

const ZBitmap& ZSliderTemplate::TrackVariant(ZImageSeries& series, const ZBitmap& largest) {
  // With a corner width the variant follows the display scale (a picture 300 wide at 1.5 asks for
  // 450), however wide the control is; otherwise the control's width decides.
  if (BackgroundCorner.x != 0) return ZImageRegistry::GetBitmapForSize(series, ZTemplateRound(largest.Width() * ScaleX), false);
  return ZImageRegistry::GetBitmapForSize(series, Width(), true);
}

bool ZSliderTemplate::HandleRect(double f, ZRectF& rect) const {
  if (!ZHasVariants(Image)) return false;
  const ZBitmap& largest = ZLastVariant(Image);
  const int32_t hw = largest.Width();
  const int32_t hh = largest.Height();
  const int32_t w = Width();
  const int32_t h = Height();
  if (PositionMode) {
    // Each half of the range covers one leg: 0.25 lies midway between Pos0 and Pos1, 0.75 midway
    // between Pos1 and Pos2. At 0.5 the first leg ends on Pos1, where the second begins, so the
    // handle does not jump.
    const PointD& a = f <= 0.5 ? Pos0 : Pos1;
    const PointD& b = f <= 0.5 ? Pos1 : Pos2;
    const double t = f <= 0.5 ? 2.0 * f : 2.0 * f - 1.0;
    rect.left = (a.x + (b.x - a.x) * t - HandleHalf.x) * ScaleX;
    rect.top = (a.y + (b.y - a.y) * t - HandleHalf.y) * ScaleY;
    rect.right = rect.left + ZTemplateRound(hw * ScaleX);
    rect.bottom = rect.top + ZTemplateRound(hh * ScaleY);
    return true;
  }
  if (hw < 1 || hh < 1) return false;
  if (Vertical) {
    const int32_t border = ZTemplateRound(Border * ScaleY);
    // The handle fills the control's width and keeps its picture's proportions: a 60 by 40 picture
    // in a control 30 wide becomes 20 high.
    const int32_t t = w * hh / hw;
    // Rows count downwards, so the travel is subtracted from the bottom edge. With h 200, border 5
    // and t 20 the handle's bottom runs from 194 at 0 to 24 at 1, where its top is 5, the border
    // again.
    rect.bottom = h - 1 - (f * (h - 2 * border - t) + border);
    rect.top = rect.bottom - t + 1;
    rect.left = 0;
    rect.right = w - 1;
  } else {
    const int32_t border = ZTemplateRound(Border * ScaleX);
    const int32_t t = h * hw / hh;
    rect.left = border + f * (w - 2 * border - t);
    rect.right = rect.left + t - 1;
    rect.top = 0;
    rect.bottom = h - 1;
  }
  return true;
}

void ZSliderTemplate::PaintHandleLayer(ZDrawer& drawer, ZImageSeries& main, ZImageSeries& disabled, ZRectF rect,
                                       bool enabled, bool shadow) {
  const ZSeriesChoice c = ZChooseSeries(main, disabled, enabled, DisabledAlpha);
  const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*c.series, ZTemplateRound(rect.right - rect.left), true);
  // The added 1 makes 255 neutral: 128 x 256 >> 8 stays 128. A shadow is dimmed by its own alpha
  // on top of the two that dim the handle.
  const uint8_t alpha = shadow ? static_cast<uint8_t>((ZTemplateScaleAlpha(c.alpha, ShadowAlpha) * (BitmapAlpha + 1u)) >> 8)
                               : ZTemplateScaleAlpha(BitmapAlpha, c.alpha);
  const ZRect source{0, 0, b.Width() - 1, b.Height() - 1};
  if (SubPixel) {
    drawer.StretchBlt(rect, &b, source, alpha, kDrawAlphaBlend);
    return;
  }
  const ZRect whole{ZTemplateRound(rect.left), ZTemplateRound(rect.top), ZTemplateRound(rect.right),
                    ZTemplateRound(rect.bottom)};
  drawer.StretchBlt(whole, &b, source, alpha, kDrawAlphaBlend);
}

void ZSliderTemplate::PaintContent(ZControlDrawer& drawer) {
  const int32_t w = Width();
  const int32_t h = Height();
  if (w < 1 || h < 1 || !IsVisibleWithParents()) return;
  const bool enabled = IsEnabledWithParents();
  const uint8_t e = enabled ? 255 : DisabledAlpha;
  double f = 0.5;
  double o = 0.0;
  if (Value != nullptr) {
    f = Value->GetNormalizedStepped();
    o = Value->GetReferenceNormalized();
  }
  const double lo = std::min(f, o);
  const double hi = std::max(f, o);
  auto fill = [&](ZRect r, ZColor color) {
    if (color.Alpha() == 0) return;
    color.SetAlpha(ZTemplateScaleAlpha(color.Alpha(), e));
    drawer.FillRectangle(r, color, kDrawAlphaBlend);
  };
  fill(ZRect{0, 0, w - 1, h - 1}, BackgroundColor);

  const int32_t ix = ZTemplateRound(TrackInset.x * ScaleX);
  const int32_t iy = ZTemplateRound(TrackInset.y * ScaleY);
  const int32_t hx = ZTemplateRound(TrackShift.x * ScaleX);
  const int32_t hy = ZTemplateRound(TrackShift.y * ScaleY);
  // Edges are inclusive, hence the -1. The inset narrows both sides and the shift moves the whole:
  // width 100, inset 4 and shift 2 give 6 to 97, which is 92 pixels.
  const ZRect track{ix + hx, iy + hy, w - ix + hx - 1, h - iy + hy - 1};
  double s = 1.0;
  if (ZHasVariants(Background)) {
    const ZSeriesChoice c = ZChooseSeries(Background, BackgroundDisabled, enabled, DisabledAlpha);
    const ZBitmap& largest = ZLastVariant(Background);
    const ZBitmap& b = TrackVariant(*c.series, largest);
    if (largest.Width() > 0 && largest.Height() > 0)
      s = PaintBitmapVariant(drawer, track, b, largest.Width(), largest.Height(), BackgroundCorner,
                             ZTemplateScaleAlpha(BackgroundBitmapAlpha, c.alpha), kDrawAlphaBlend, ScaleX);
  }

  // Start is multiplied by what painting the track picture returned, or by 1 without one, and is
  // kept free at both ends of the bar's travel.
  const int32_t k = ZTemplateRound(Start * s);
  ZRect bar;
  if (Vertical) {
    const int32_t length = track.bottom - track.top - 2 * k;
    bar = ZRect{track.left, track.bottom - k - ZTemplateRound(hi * length), track.right,
                track.bottom - k - ZTemplateRound(lo * length)};
  } else {
    const int32_t length = track.right - track.left - 2 * k;
    bar = ZRect{track.left + k + ZTemplateRound(lo * length), track.top, track.left + k + ZTemplateRound(hi * length),
                track.bottom};
  }
  fill(bar, BarColor);

  // With inclusive edges even an empty range leaves a bar one pixel thick; the threshold keeps
  // that sliver of highlight away while the value sits at its reference.
  if (ZHasVariants(Highlight) && std::abs(f - o) >= 0.001) {
    const ZSeriesChoice c = ZChooseSeries(Highlight, HighlightDisabled, enabled, DisabledAlpha);
    const ZBitmap& largest = ZLastVariant(Highlight);
    const ZBitmap& b = TrackVariant(*c.series, largest);
    // The highlight is laid out over the whole track and cut to the bar, so a moving value
    // uncovers a picture that stays still. The guard's scope ends before the handle is drawn,
    // which must not be cut to the bar.
    ZClipGuard guard(drawer, bar, true);
    if (!guard.IsEmpty() && largest.Width() > 0 && largest.Height() > 0) {
      const uint32_t picture = ZTemplateScaleAlpha(c.alpha, HighlightAlpha);
      PaintBitmapVariant(drawer, track, b, largest.Width(), largest.Height(), BackgroundCorner,
                         static_cast<uint8_t>((picture * (BackgroundBitmapAlpha + 1u)) >> 8), kDrawAlphaBlend, ScaleX);
    }
  }

  ZRectF handle;
  // Without a usable handle picture the shadow is skipped as well, since it is drawn in the same
  // rectangle.
  if (!HandleRect(f, handle)) return;
  if (ZHasVariants(Shadow)) PaintHandleLayer(drawer, Shadow, ShadowDisabled, handle, enabled, true);
  PaintHandleLayer(drawer, Image, ImageDisabled, handle, enabled, false);
}
