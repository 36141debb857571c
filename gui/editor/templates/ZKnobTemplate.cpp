/*
 * Turns a layout element into image layers and paints them for a normalized value between 0 and 1.
 * ReadTemplate settles the frame geometry, the filler positions and the control's size; PaintKnob
 * then works from those fields on each repaint. Two positions drive the layers: the painted value
 * and the reference, which is the origin that arcs and highlights start from. Sizes are read in
 * layout pixels and scaled while painting, whereas strip frames are measured again on the bitmap
 * variant chosen for the current width. A leader and its follower share the drag state and the
 * repaints.
 */
#include "gui/editor/templates/ZKnobTemplate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "graphics/ZBitmapLayout.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "params/ZParameterBase.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

namespace {

// Pi / 180, the factor from degrees to radians.
constexpr double kDegree = 0.017453292519943295;

// Leaves the list as it is when the attribute is absent.
void ReadFillers(const ZDataNode& element, const char* key, ZIntegerList& list) {
  if (const ZVariant* value = ZTemplateAttribute(element, key)) value->GetString().SplitToIntegers(u',', list, 0);
}

}  // namespace

ZKnobTemplate::ZKnobTemplate(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue)
    : ZDragValueControl(parent, name, value, ownsValue) {
  ControlType = 1;  // "nobackground"
}

void ZKnobTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  const ZColorFilter filter = ZTemplateReadColorFilter(element);
  ZTemplateLoadSeries(Image, element, "image", registry, filter);
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, filter);
  struct Pair {
    const char* key;
    const char* disabledKey;
    ZImageSeries& main;
    ZImageSeries& disabled;
  } pairs[] = {{"imagearc", "imagearcdisabled", Arc, ArcDisabled},
               {"imagerotated", "imagerotateddisabled", Rotated, RotatedDisabled},
               {"imagehighlight", "imagehighlightdisabled", Highlight, HighlightDisabled}};
  // A disabled picture is looked up only when the element has the matching main attribute; on its
  // own it is ignored.
  for (Pair& p : pairs) {
    if (ZTemplateAttribute(element, p.key) == nullptr) continue;
    ZTemplateLoadSeries(p.main, element, p.key, registry, filter);
    ZTemplateLoadSeries(p.disabled, element, p.disabledKey, registry, filter);
  }
  // The attribute is in degrees, the field in radians: the default 40 becomes about 0.698.
  BaseAngle = ZTemplateReadDouble(element, "baseangle", 40.0) * kDegree;
  FillerInverted = ZTemplateReadBool(element, "fillerinverted", false);
  AlwaysShowArc = ZTemplateReadBool(element, "alwaysshowarc", false);
  Blend = ZTemplateReadBool(element, "blend", false);
  FontTemplate.DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  BitmapAlpha = static_cast<uint8_t>(ZTemplateReadInt(element, "bitmapalpha", 255));

  // An explicit count is raised to at least 1 because the frame height is divided by it below. The
  // fallback of 1 or 2 is only a start value, which the height and square-frame branches replace.
  const ZVariant* count = ZTemplateAttribute(element, "count");
  if (count != nullptr)
    FrameCount = std::max(1, count->GetInt32());
  else
    FrameCount = ZHasVariants(Arc) || ZHasVariants(Rotated) || ZHasVariants(Highlight) ? 1 : 2;

  const ZImageSeries* reference = nullptr;
  // The first series with pictures, in this order, gives the control its width and the strip its
  // height.
  for (const ZImageSeries* s : {&Image, &Rotated, &Arc, &Highlight})
    if (reference == nullptr && ZHasVariants(*s)) reference = s;
  const bool missing = reference == nullptr;
  int32_t width = 0;
  int32_t h = 0;
  if (!missing) {
    const ZBitmap& last = ZLastVariant(*reference);
    width = last.Width();
    h = last.Height();
    if (count != nullptr) {
      // A count wins over "height": 640 pixels with a count of 16 give frames of 40. A count
      // larger than the picture's height gives 0, which leaves the frame height to "size" below.
      FrameHeight = h / FrameCount;
    } else if (const ZVariant* height = ZTemplateAttribute(element, "height")) {
      const int32_t frame = height->GetInt32();
      // A frame below one pixel cannot divide the strip.
      if (frame < 1) throw ZException(ZString("Height not available."));
      FrameHeight = frame;
      // A height of 40 on a 640 pixel picture gives 16 frames; on 650 pixels the remainder of 10
      // raises the exception.
      FrameCount = std::max(1, h / frame);
      if (h % frame != 0) {
        ZFormatter message(ZString("Incorrect image size {1} not vertically divisible by ImageHeight {0}."));
        message.AddInteger(frame);
        ZTemplateFormatSize(message, width, h);
        throw ZException(message.Result());
      }
    } else if (SquareFrames) {
      // Frames are taken as square: a picture of 40 x 1280 holds 32 frames. The flag makes
      // PaintStrip repeat this count for the variant it actually draws.
      FrameCount = std::max(1, width > 0 ? h / width : 1);
      FrameCountFromPicture = true;
      FrameHeight = std::max(1, h / FrameCount);
    } else {
      FrameHeight = std::max(1, h / FrameCount);
    }
  }
  // The width of "size" replaces the picture's, but its height counts only when no picture has
  // given a frame height.
  if (ZTemplateAttribute(element, "size") != nullptr) {
    const ZPoint size = ZTemplateReadIntPair(element, "size", ZPoint{0, 0});
    width = size.x;
    if (FrameHeight < 1) FrameHeight = size.y;
  }
  if (FrameHeight < 1) throw ZException(ZString("Height not available."));

  // A level bar shows one whole picture, clipped: the strip's frame count
  // no longer applies, nor its count from the picture's shape.
  auto oneFrame = [&] {
    if (!missing) FrameHeight = h;
    FrameCount = 1;
    FrameCountFromPicture = false;
  };
  // Explicit fillers on both axes may be combined; the automatic ones are considered only without
  // "fillery", and "autofillery" goes before "autofillerx".
  if (ZTemplateAttribute(element, "fillerx") != nullptr) {
    ReadFillers(element, "fillerx", FillerX);
    oneFrame();
  }
  if (ZTemplateAttribute(element, "fillery") != nullptr) {
    ReadFillers(element, "fillery", FillerY);
    oneFrame();
  } else if (ZTemplateReadBool(element, "autofillery", false)) {
    if (!missing) FrameHeight = h;
    // The list falls because the top edge of the clip rises with the value: a height of 100 and 4
    // frames give 100, 75, 50, 25, 0. It has to be built before oneFrame sets the frame count to
    // 1.
    for (int32_t k = FrameCount; k >= 0; --k) FillerY.Add(FrameHeight * k / FrameCount);
    oneFrame();
  } else if (ZTemplateReadBool(element, "autofillerx", false)) {
    const int32_t w = ZHasVariants(Image) ? ZLastVariant(Image).Width() : 0;
    // Here the list rises, as the right edge moves with the value: a width of 100 and 4 frames
    // give 0, 25, 50, 75, 100.
    for (int32_t k = 0; k <= FrameCount; ++k) FillerX.Add(k * w / FrameCount);
    oneFrame();
  }
  Corner = ZTemplateReadIntPair(element, "corner", Corner);

  UnitsInside = ZTemplateReadBool(element, "unitsinside", false);
  if (UnitsInside) {
    UnitsOnlyWhenDragging = ZTemplateReadBool(element, "unitsinsidewhendragging", false);
    UnitsDepthWhenNotDragging = static_cast<uint8_t>(ZTemplateReadInt(element, "unitsinsidedepthwhennotdragging", 255));
    UnitsColor = ZTemplateReadColor(element, "unitsinsidecolor", ZColor(0xFFFFFFFFu));
    UnitsBackgroundColor = ZTemplateReadColor(element, "unitsinsidebgcolor", ZColor(0u));
    UnitsBorder = ZTemplateReadIntPair(element, "unitsinsideborder", ZPoint{0, 0});
    FontTemplate.Read(element);
    // The font element's disabled alpha serves its texts elsewhere; the
    // knob's own element decides for the knob.
    FontTemplate.DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  }
  // Without the attribute the drag direction set earlier stays in force.
  if (const ZVariant* vertical = ZTemplateAttribute(element, "verticaldragging")) {
    if (vertical->GetInt32() == 0)
      DragFlags |= kHorizontalDrag;
    else
      DragFlags &= static_cast<uint8_t>(~kHorizontalDrag);
  }
  // Comes last because oneFrame may have changed the frame height to that of the whole picture.
  SetSize(width, FrameHeight);
}

// A meter without a reading comes first and returns the reference, so value and origin coincide
// and no highlight is drawn. Bit 8 of the draw state is the pressed state. The relaxed load is
// enough for a flag that is read on its own, but it orders no other data.
double ZKnobTemplate::PaintedValue(uint8_t drawState) const {
  if (Value != nullptr && ReadingArrived != nullptr && !ReadingArrived->load(std::memory_order_relaxed))
    return Value->GetReferenceNormalized();
  if (Value != nullptr && !PressedLook) return Value->GetNormalizedStepped();
  return (drawState & 8) != 0 ? 1.0 : 0.0;
}

bool ZKnobTemplate::IsDraggedWithLeader() const { return IsDragging() || (Leader != nullptr && Leader->IsDragging()); }

void ZKnobTemplate::PaintContent(ZControlDrawer& drawer) { PaintKnob(drawer, drawer.GetStateFlags()); }

// Paints the layers from back to front, all under one clip. It also runs without any picture as
// long as the units text is wanted.
void ZKnobTemplate::PaintKnob(ZDrawer& drawer, uint8_t drawState, ZImageSeries* strip) {
  const int32_t w = Width();
  const int32_t h = Height();
  const bool anyImage = ZHasVariants(Image) || ZHasVariants(Rotated) || ZHasVariants(Arc) || ZHasVariants(Highlight);
  if ((!anyImage && !UnitsInside) || w < 1 || h < 1 || !IsVisibleWithParents()) return;
  const double d = PaintedValue(drawState);
  const double f = Value != nullptr ? Value->GetReferenceNormalized() : 0.0;
  const bool enabled = IsEnabledWithParents();

  ZRect clip{0, 0, w - 1, h - 1};
  bool clipped = false;
  // With several entries the value picks the nearest one: 5 entries at 0.5 give index 2, scaled to
  // the display. A single entry only switches the clip on; its number is not used, and the edge
  // falls at (w - 1) * (1 - d), so a width of 101 at 0.25 gives 75.
  if (const int32_t n = FillerX.Count(); n >= 1) {
    const int32_t x =
        n == 1 ? ZTemplateRound((w - 1) * (1.0 - d)) : ZTemplateRound(FillerX[ZTemplateRound((n - 1) * d)] * ScaleX);
    (FillerInverted ? clip.left : clip.right) = x;
    clipped = true;
  }
  // The same rule for the vertical axis; both axes narrow the same rectangle, so the layers show
  // only where the two overlap.
  if (const int32_t m = FillerY.Count(); m >= 1) {
    const int32_t y =
        m == 1 ? ZTemplateRound((h - 1) * (1.0 - d)) : ZTemplateRound(FillerY[ZTemplateRound((m - 1) * d)] * ScaleY);
    (FillerInverted ? clip.bottom : clip.top) = y;
    clipped = true;
  }
  // The filler clip holds for every layer and is given back at the end.
  std::optional<ZClipGuard> guard;
  // An empty clip ends the painting, units text included. The guard is a local, so it is released
  // on every way out of the method.
  if (clipped) {
    if (clip.IsEmpty()) return;
    guard.emplace(drawer, clip, true);
    if (guard->IsEmpty()) return;
  }
  const ZRect r{0, 0, w - 1, h - 1};
  if (ZHasVariants(Image)) PaintStrip(drawer, strip != nullptr && ZHasVariants(*strip) ? *strip : Image, r, d, enabled);
  if (ZHasVariants(Arc)) {
    const ZSeriesChoice c = ZChooseSeries(Arc, ArcDisabled, enabled, FontTemplate.DisabledAlpha);
    const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*c.series, w, true);
    // The gap of twice the base angle is left out of the full turn: 40 degrees leave a span of
    // 280, so an origin of 0 and a value of 0.5 give an arc from 40 to 180 degrees.
    const double span = 2.0 * std::numbers::pi - 2.0 * BaseAngle;
    double from = BaseAngle + span * f;
    double to = BaseAngle + span * d;
    if (AlwaysShowArc) {
      // Widens the arc by a quarter turn divided by the width at both ends, 2 degrees each for a
      // width of 45, so that it keeps some extent when the value equals the origin. Taking the
      // smaller and larger angle first makes the margins point outwards.
      const double m = (std::numbers::pi / 2.0) / w;
      const double lo = std::min(from, to) - m;
      const double hi = std::max(from, to) + m;
      from = lo;
      to = hi;
    }
    drawer.StretchBltArc(r, &b, ZRect{0, 0, b.Width() - 1, b.Height() - 1}, from, to,
                         ZTemplateScaleAlpha(BitmapAlpha, c.alpha), kDrawAlphaBlend);
  }
  if (ZHasVariants(Rotated)) {
    const ZSeriesChoice c = ZChooseSeries(Rotated, RotatedDisabled, enabled, FontTemplate.DisabledAlpha);
    const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*c.series, w, true);
    // The same span as the arc's with a negative sign: a base of 40 degrees at a value of 0.5
    // turns the picture by -140 degrees.
    const float angle = static_cast<float>((2.0 * BaseAngle - 2.0 * std::numbers::pi) * d);
    drawer.RotatedBlt(r, &b, ZRect{0, 0, b.Width() - 1, b.Height() - 1}, angle,
                      ZTemplateScaleAlpha(BitmapAlpha, c.alpha), kDrawAlphaBlend);
  }
  // Value and origin closer than 0.001 count as equal, and no highlight is painted.
  if (ZHasVariants(Highlight) && std::abs(f - d) >= 0.001) PaintHighlight(drawer, r, d, f, enabled);
  if (UnitsInside && (!UnitsOnlyWhenDragging || IsDraggedWithLeader())) PaintUnits(drawer, r, enabled);
}

void ZKnobTemplate::PaintStrip(ZDrawer& drawer, ZImageSeries& strip, ZRect r, double d, bool enabled) {
  const ZSeriesChoice c = ZChooseSeries(strip, ImageDisabled, enabled, FontTemplate.DisabledAlpha);
  const bool noCorner = Corner.x == 0 && Corner.y == 0;
  const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*c.series, r.right + 1, noCorner);
  // Counts the frames on the variant being drawn and stores the result in the member, so painting
  // changes FrameCount.
  if (FrameCountFromPicture) FrameCount = std::max(1, b.Width() > 0 ? b.Height() / b.Width() : 1);
  // Measured on the chosen variant, because FrameHeight refers to the largest one.
  const int32_t frameHeight = b.Height() / std::max(1, FrameCount);
  const double p = (FrameCount - 1) * d;
  auto frame = [&](int32_t k, uint8_t alpha) {
    const ZRect source{0, k * frameHeight, b.Width() - 1, k * frameHeight + frameHeight - 1};
    drawer.PaintBitmapLayout(r, &b, source, Corner, kBitmapFillStretch, kBitmapFillStretch, kBitmapFillStretch, alpha,
                             kDrawAlphaBlend, ScaleX);
  };
  // Without blending the nearest frame is drawn alone; a strip of one frame has no neighbour to
  // blend with.
  if (!Blend || FrameCount < 2) {
    frame(ZTemplateRound(p), ZTemplateScaleAlpha(BitmapAlpha, c.alpha));
    return;
  }
  // The lower frame is drawn first and the next one over it with the fraction as alpha: 5 frames
  // at 0.3 give p = 1.2, so frame 1 and then frame 2 at 51 of 255. The limit of FrameCount - 2
  // keeps k + 1 inside the strip: at a value of 1, frame 3 is covered by frame 4 at 255.
  const int32_t k = std::min(static_cast<int32_t>(p), FrameCount - 2);
  frame(k, ZTemplateScaleAlpha(BitmapAlpha, c.alpha));
  const int32_t t = ZTemplateRound((p - k) * 255.0);
  frame(k + 1, ZTemplateScaleAlpha(BitmapAlpha, (static_cast<uint32_t>(t) * (c.alpha + 1u)) >> 8));
}

void ZKnobTemplate::PaintHighlight(ZDrawer& drawer, ZRect r, double d, double f, bool enabled) {
  const ZSeriesChoice c = ZChooseSeries(Highlight, HighlightDisabled, enabled, FontTemplate.DisabledAlpha);
  const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*c.series, r.right + 1, Corner.x == 0 && Corner.y == 0);
  const double lo = std::min(d, f);
  const double hi = std::max(d, f);
  const int32_t bw = b.Width();
  const int32_t bh = b.Height();
  ZRect source{0, 0, bw - 1, bh - 1};
  ZRect target = r;
  // A picture wider than high is cut along its width, any other along its height. Source and
  // target use the same fractions, so the visible part stays where it lies in the whole picture:
  // 0.25 to 0.75 of 201 pixels are columns 50 to 150.
  if (bw > bh) {
    source.left = ZTemplateRound(lo * (bw - 1));
    source.right = ZTemplateRound(hi * (bw - 1));
    target.left = ZTemplateRound(lo * r.right);
    target.right = ZTemplateRound(hi * r.right);
  } else {
    // Vertical positions count from the bottom, so the higher value gives the top edge: with 101
    // rows, 0.25 to 0.75 become rows 25 to 75.
    source.top = (bh - 1) - ZTemplateRound(hi * (bh - 1));
    source.bottom = (bh - 1) - ZTemplateRound(lo * (bh - 1));
    target.top = r.bottom - ZTemplateRound(hi * r.bottom);
    target.bottom = r.bottom - ZTemplateRound(lo * r.bottom);
  }
  drawer.PaintBitmapLayout(target, &b, source, Corner, kBitmapFillStretch, kBitmapFillStretch, kBitmapFillStretch,
                           ZTemplateScaleAlpha(BitmapAlpha, c.alpha), kDrawAlphaBlend, ScaleX);
}

void ZKnobTemplate::PaintUnits(ZDrawer& drawer, ZRect r, bool enabled) {
  ZString text;
  // A parameter set as text source goes before the knob's own value; with neither, the text stays
  // empty and nothing is drawn, not even the background.
  if (ValueTextSource != nullptr)
    text = ValueTextSource->GetValueText();
  else if (Value != nullptr)
    text = Value->GetText();
  if (text.Length() == 0 || !FontTemplate.SelectForPainting(ScaleX, ScaleY)) return;
  const bool dragging = IsDraggedWithLeader();
  // During a drag the text has its full colour alpha; at rest the configured depth weakens text
  // and background alike.
  const uint32_t depth = dragging ? 255u : UnitsDepthWhenNotDragging;
  uint8_t textAlpha = ZTemplateScaleAlpha(UnitsColor.Alpha(), depth);
  uint8_t backgroundAlpha = ZTemplateScaleAlpha(UnitsBackgroundColor.Alpha(), depth);
  if (!enabled) {
    textAlpha = ZTemplateScaleAlpha(textAlpha, FontTemplate.DisabledAlpha);
    backgroundAlpha = ZTemplateScaleAlpha(backgroundAlpha, FontTemplate.DisabledAlpha);
  }
  const int32_t bx = ZTemplateRound(UnitsBorder.x * ScaleX);
  const int32_t by = ZTemplateRound(UnitsBorder.y * ScaleY);
  const int32_t ox = ZTemplateRound(FontTemplate.ShiftX * ScaleX);
  const int32_t oy = ZTemplateRound(FontTemplate.ShiftY * ScaleY);
  // The border narrows the box on both sides while the shift moves it whole: a right edge of 99, a
  // border of 5 and a shift of 2 give 7 to 96.
  const ZRect box{bx + ox, by + oy, r.right - bx + ox, r.bottom - by + oy};
  if (backgroundAlpha > 0) {
    ZColor background = UnitsBackgroundColor;
    background.SetAlpha(backgroundAlpha);
    drawer.FillRectangle(box, background, kDrawAlphaBlend);
  }
  if (textAlpha > 0) {
    ZColor color = UnitsColor;
    color.SetAlpha(textAlpha);
    ZTemplateTextOut(drawer, &FontTemplate.Font, box, FontTemplate.PrepareText(text), FontTemplate.Alignment, color);
  }
}

// The call is virtual, so a follower that is itself a knob passes it on to its own follower.
// Followers must therefore not form a ring, or the calls would never end.
void ZKnobTemplate::Invalidate() {
  ZControl::Invalidate();
  if (Follower != nullptr) Follower->Invalidate();
}

// The drag state is tested before the base call, which ends the drag; afterwards the test could no
// longer tell that one was running.
void ZKnobTemplate::EndDrag() {
  if (IsDragging() && Window() != nullptr) Window()->Invalidate();
  ZDragValueControl::EndDrag();
}
