// ZXYPad's painting: axes with arrow heads through the origin, the faint
// grid, the labels, the circle of circular pads, the points with lines
// whose strength is the point's weight, the corner captions, the handle and
// the value text. Every figure in AlphaBlend, every line one pixel wide.
#include <algorithm>
#include <cmath>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZFont.h"
#include "graphics/ZVerticalTextMask.h"
#include "gui/controls/ZXYPad.h"
#include "params/ZValuePart.h"

namespace xy_pad_paint {

// The most points whose weights are laid out on the stack; a pad of more
// points paints only these (no layout shows that many).
constexpr int32_t kMaxPoints = 128;
// DrawMaskFitted: left and top; AlignedTextOut: right, bottom, one line.
constexpr uint32_t kYLabelAlignment = 9;
constexpr uint8_t kXLabelFlags = 0x16;
constexpr uint8_t kTextCentred = 1;
constexpr uint8_t kTextCentredBottom = 5;

// The clamp comes before the narrowing to eight bits: without it 256 would wrap to 0 and the
// figure would vanish. The colour is a copy, so the caller's keeps its alpha.
ZColor WithAlpha(ZColor color, int32_t alpha) {
  color.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return color;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4. Axes and
// points are rounded this way, while the handle's pixel is truncated.
int32_t Round(double x) { return static_cast<int32_t>(std::lrint(x)); }

}  // namespace xy_pad_paint

void ZXYPad::PaintContent(ZControlDrawer& drawer) { PaintPad(drawer, drawer.GetColor(1), true, true); }

void ZXYPad::PaintGrid(ZDrawer& drawer, ZColor color, const ZRect& rect) {
  // Five thirty-seconds of the colour's alpha; the + 1 makes a full 255 come out as exactly 40.
  const ZColor grid = xy_pad_paint::WithAlpha(color, (5 * (color.Alpha() + 1)) >> 5);
  const int32_t wx = rect.right - rect.left + 1;
  const int32_t wy = rect.bottom - rect.top + 1;
  // Only the strips' long sides are put in order here; the steps below use the signed extents, so
  // a rectangle with swapped edges still gets strips that run forwards.
  const int32_t top = std::min(rect.top, rect.bottom);
  const int32_t bottom = std::max(rect.top, rect.bottom);
  const int32_t left = std::min(rect.left, rect.right);
  const int32_t right = std::max(rect.left, rect.right);
  for (int32_t k = 0; k <= 4; ++k) {
    // Multiplying before dividing keeps the rounding from adding up: a width of 10 from 0 gives
    // columns 0, 2, 5, 7 and 10.
    const int32_t x = rect.left + (k * wx) / 4;
    drawer.FillRectangle(ZRect{x, top, x, bottom}, grid, kDrawAlphaBlend);
  }
  for (int32_t k = 0; k <= 4; ++k) {
    // Rows are counted up from the bottom: for 0 to 99 they are 99, 74, 49, 24 and -1, so the one
    // outside is above the pad.
    const int32_t y = rect.bottom - (k * wy) / 4;
    drawer.FillRectangle(ZRect{left, y, right, y}, grid, kDrawAlphaBlend);
  }
}

void ZXYPad::PaintAxesAndLabels(ZDrawer& drawer, ZColor color, const ZRect& pad, ZFont* font) {
  const int32_t w = pad.right - pad.left + 1;
  const int32_t h = pad.bottom - pad.top + 1;
  const ZPen pen{color, 1, kDrawAlphaBlend};
  ZRect labels{pad.left + 2, pad.top + 2, pad.right - 2, pad.bottom - 2};
  // An origin within 1e-10 of zero on both axes counts as the corner; a single coordinate beyond
  // that is enough for the crossing axes.
  if (std::abs(AxisOrigin.x) >= 1e-10 || std::abs(AxisOrigin.y) >= 1e-10) {
    const int32_t ax = pad.left + xy_pad_paint::Round(AxisOrigin.x * w);
    const int32_t oy = xy_pad_paint::Round(AxisOrigin.y * h);
    // With InvertY the origin's height is measured from the bottom edge. On a pad from 0 to 99 an
    // origin y of 0.25 gives row 74, without InvertY row 25.
    const int32_t ay = InvertY ? pad.bottom - oy : pad.top + oy;
    if (ShowAxes) {
      drawer.FillRectangle(ZRect{ax, pad.top, ax, pad.bottom}, color, kDrawAlphaBlend);
      drawer.FillRectangle(ZRect{pad.left, ay, pad.right, ay}, color, kDrawAlphaBlend);
      const int32_t e = GetStyleMetric(kMetricArrowHead);
      // Crossing axes get a head at both ends, since values run to either side of the origin.
      drawer.Line(ZPoint{ax - e, pad.top + e}, ZPoint{ax, pad.top}, pen);
      drawer.Line(ZPoint{ax + e, pad.top + e}, ZPoint{ax, pad.top}, pen);
      drawer.Line(ZPoint{ax - e, pad.bottom - e}, ZPoint{ax, pad.bottom}, pen);
      drawer.Line(ZPoint{ax + e, pad.bottom - e}, ZPoint{ax, pad.bottom}, pen);
      drawer.Line(ZPoint{pad.right - e, ay - e}, ZPoint{pad.right, ay}, pen);
      drawer.Line(ZPoint{pad.right - e, ay + e}, ZPoint{pad.right, ay}, pen);
      drawer.Line(ZPoint{pad.left + e, ay - e}, ZPoint{pad.left, ay}, pen);
      drawer.Line(ZPoint{pad.left + e, ay + e}, ZPoint{pad.left, ay}, pen);
    }
    // The labels keep to the part right of and above the crossing, even when ShowAxes is off and
    // no axis is drawn there.
    labels = ZRect{ax + 2, pad.top + 2, pad.right - 2, ay - 2};
  } else if (ShowAxes) {
    drawer.FillRectangle(ZRect{pad.left, pad.top, pad.left, pad.bottom}, color, kDrawAlphaBlend);
    drawer.FillRectangle(ZRect{pad.left, pad.bottom, pad.right, pad.bottom}, color, kDrawAlphaBlend);
    const int32_t e = GetStyleMetric(kMetricArrowHead);
    // Axes along the edges have a head at the top and right ends only. One arm of each head
    // reaches e pixels outside the pad.
    drawer.Line(ZPoint{pad.left - e, pad.top + e}, ZPoint{pad.left, pad.top}, pen);
    drawer.Line(ZPoint{pad.left + e, pad.top + e}, ZPoint{pad.left, pad.top}, pen);
    drawer.Line(ZPoint{pad.right - e, pad.bottom - e}, ZPoint{pad.right, pad.bottom}, pen);
    drawer.Line(ZPoint{pad.right - e, pad.bottom + e}, ZPoint{pad.right, pad.bottom}, pen);
  }
  PaintGrid(drawer, color, pad);
  if (!ShowLabels) return;
  // An empty mask is the only sign that it must be made, so a changed YLabel or font shows only
  // after the mask has been emptied. Without a font it stays empty and the Y label is left out
  // below.
  if (!YLabel.IsEmpty() && YLabelMask.Width() == 0 && font != nullptr)
    ZRenderVerticalTextMask(*font, YLabel, YLabelMask, true);
  ZRect xBox = labels;
  ZRect yBox = labels;
  if (LabelsOutside) {
    // Outside labels use the strips between the pad and the client rectangle: X below the pad, Y
    // to its left.
    xBox = ZRect{pad.left, pad.bottom, ClientRect.right, ClientRect.bottom};
    yBox = ZRect{ClientRect.left, ClientRect.top, pad.left, pad.bottom};
  }
  if (!XLabel.IsEmpty()) drawer.DrawAlignedText(font, xBox, XLabel, xy_pad_paint::kXLabelFlags, color, kDrawAlphaBlend);
  if (!YLabel.IsEmpty() && YLabelMask.Width() > 0)
    drawer.DrawMaskFitted(yBox, &YLabelMask, YLabelMask.Bounds(), xy_pad_paint::kYLabelAlignment, color,
                          kDrawAlphaBlend);
}

// Reads Value and SecondValue without a null test; PaintPad calls it only after
// GetNormalizedHandle has succeeded, which requires both.
void ZXYPad::PaintValueText(ZDrawer& drawer, ZColor color, const ZRect& pad, ZFont* font, int32_t handleY) {
  ZString text;
  if (ValueTextWithLabels) {
    text = XLabel;
    text.Append(ZString(" = "));
    text.Append(Value->GetText());
    text.Append(ZString("\n"));
    text.Append(YLabel);
    text.Append(ZString(" = "));
    text.Append(SecondValue->GetText());
  } else {
    text = Value->GetText();
    text.Append(ZString("\n"));
    text.Append(SecondValue->GetText());
  }
  const int32_t th = font != nullptr ? font->GetTextSize(text).height : 0;
  // The text's height and a quarter more, the least room its box is to have.
  const int32_t q = (5 * th) / 4;
  const int32_t mid = (pad.top + pad.bottom) / 2;
  const int32_t r = GetStyleMetric(kMetricHandleRadius);
  const ZColor shown = xy_pad_paint::WithAlpha(color, (150 * (color.Alpha() + 1)) >> 8);
  // The text goes into the half the handle is not in, so the two don't overlap. For a pad from 0
  // to 199, a radius of 4 and q = 37, a handle at row 40 puts the box's top at min(162, 115) =
  // 115. On a low pad the q term wins and moves the box towards the handle to fit the text.
  if (handleY < mid)
    drawer.DrawAlignedText(font, ZRect{pad.left, std::min(pad.bottom - q, mid + 4 * r), pad.right, pad.bottom}, text,
                           xy_pad_paint::kTextCentred, shown, kDrawAlphaBlend);
  else
    drawer.DrawAlignedText(font, ZRect{pad.left, pad.top, pad.right, std::max(mid - 4 * r, pad.top + q)}, text,
                           xy_pad_paint::kTextCentredBottom, shown, kDrawAlphaBlend);
}

ZPoint ZXYPad::PaintPad(ZDrawer& drawer, ZColor color, bool usePointColors, bool drawHandle) {
  double u = 0.0;
  double v = 0.0;
  // Keeps the indices within the two stack arrays below, whatever the pad's count.
  const int32_t n = std::min(PointCount(), xy_pad_paint::kMaxPoints);
  if (n < 3 || !GetNormalizedHandle(u, v)) return ZPoint{0, 0};
  const ZRect pad = GetPadRect();
  const int32_t w = pad.right - pad.left + 1;
  const int32_t h = pad.bottom - pad.top + 1;
  ZFont* font = drawer.GetFont(-1);
  // Truncated, not rounded: at a width of 100, u = 0.5 gives pixel 50, and u = 1 would give the
  // last grid column, one past pad.right.
  const ZPoint handle{pad.left + static_cast<int32_t>(std::trunc(w * u)),
                      pad.top + static_cast<int32_t>(std::trunc(h * v))};

  double weights[xy_pad_paint::kMaxPoints];
  double positions[2 * xy_pad_paint::kMaxPoints];
  ComputePointWeights(n, u, v, weights, positions);
  // Weights are scaled to the largest: with the handle in the middle of a four-point pad all are
  // 0.25 and all become 1. The threshold avoids a division by zero.
  double largest = 0.0;
  for (int32_t i = 0; i < n; ++i) largest = std::max(largest, std::abs(weights[i]));
  // The strongest point draws at full strength.
  if (largest > static_cast<double>(1e-10f))
    for (int32_t i = 0; i < n; ++i) weights[i] /= largest;

  if (!Circular) PaintAxesAndLabels(drawer, color, pad, font);
  // Half the shorter side as radius keeps the circle within a pad that isn't square.
  if (n != 4)
    drawer.Circle(ZPoint{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2}, std::min(w, h) / 2,
                  xy_pad_paint::WithAlpha(color, (50 * (color.Alpha() + 1)) >> 8), kDrawAlphaBlend);

  const int32_t pointRadius = n != 4 ? GetStyleMetric(kMetricPointRadius) : 0;
  for (int32_t i = 0; i < n; ++i) {
    // PointColors must hold at least n entries when usePointColors is set; SetPointCount keeps it
    // in step with the captions that give the count.
    ZColor c = usePointColors ? PointColors[i] : color;
    // A point colour with alpha 0 stands for "none set" and falls back to the pad's colour.
    if (c.Alpha() == 0) c = color;
    const ZPoint at{xy_pad_paint::Round(positions[2 * i] * w + pad.left),
                    xy_pad_paint::Round(positions[2 * i + 1] * h + pad.top)};
    if (n != 4) drawer.FillCircle(at, pointRadius, c, kDrawAlphaBlend);
    // The line's alpha is the point's own alpha times the scaled weight: 200 at weight 0.5 gives
    // 100. Lines too weak to show are skipped.
    const float strength = static_cast<float>(c.Alpha()) * static_cast<float>(weights[i]);
    const int32_t alpha = static_cast<int32_t>(std::clamp(strength, 0.0f, 255.0f));
    if (weights[i] >= 1e-5 && alpha != 0)
      drawer.Line(at, handle, ZPen{xy_pad_paint::WithAlpha(c, alpha), 1, kDrawAlphaBlend});
  }

  if (n == 4 && ShowPointCaptions) {
    for (int32_t i = 0; i < 4; ++i) {
      const ZControlContentRef& caption = PointCaptions[i];
      const ZControlContent* content = caption.get();
      if (content == nullptr) continue;
      int32_t sw = 0;
      int32_t sh = 0;
      content->GetSize(caption, drawer, sw, sh);
      // Indexed like PointCaptions: top left, top right, bottom left, bottom right. Each box
      // starts at its corner and grows inwards by the content's size.
      const ZRect corners[4] = {{pad.left, pad.top, pad.left + sw, pad.top + sh},
                                {pad.right - sw, pad.top, pad.right, pad.top + sh},
                                {pad.left, pad.bottom - sh, pad.left + sw, pad.bottom},
                                {pad.right - sw, pad.bottom - sh, pad.right, pad.bottom}};
      content->Paint(caption, drawer, corners[i], nullptr, 255);
    }
  }

  // Drawn after the weight lines, which all end at this pixel, so that it covers their ends. The
  // pixel is answered even without drawHandle, for a caller that draws its own handle.
  if (drawHandle) drawer.FillCircle(handle, GetStyleMetric(kMetricHandleRadius), color, kDrawAlphaBlend);
  if (ShowValueText) PaintValueText(drawer, color, pad, font, handle.y);
  return handle;
}
