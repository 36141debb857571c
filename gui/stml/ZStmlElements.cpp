/*
 * Sizes, places and paints the non-text elements. Layout and Measure work from the natural size,
 * before a rectangle is known; Paint sends the real rectangle through Place, which applies the
 * given width, height and alignment, and hands the result to the derived class's PaintContent.
 * Derived attribute readers call the common one first and then scan the same list for their own
 * names. Right and bottom edges are inclusive, hence the many +1 and -1. Sums with numbers from
 * the mark-up are mostly made in 64 bits and then clamped.
 */
#include "gui/stml/ZStmlElements.h"

#include <cmath>

#include "core/ZKeywordLists.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "gui/ZStdIconTable.h"
#include "gui/stml/ZStmlDocument.h"

namespace {

int32_t ElementMax(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t ElementMin(int32_t a, int32_t b) { return a < b ? a : b; }

// Where an alignment puts a length w in the span [first, last].
int32_t AlignIn(int32_t first, int32_t last, int32_t w, int32_t span, int32_t align) {
  // A piece that fills or exceeds the span starts at the first edge whatever its alignment, so it
  // is cut at the far end only.
  if (w >= span || align == 0) return first;
  // With a span of 10 to 29 and a length of 6, right alignment gives 24 (24 to 29) and the centre
  // below gives 17 (17 to 22, seven free on each side).
  if (align == 2) return ZStmlClamp32(int64_t{last} + 1 - w);
  return ZStmlClamp32((int64_t{last} + 1 - w + first) / 2);
}

// A length given as a size within a span of space, or 0 when none.
int32_t GivenLength(ZStmlContext& context, const ZStmlSize& size, int32_t span, bool vertical) {
  // Rounds toward zero: 50 percent of 81 is 40. A percentage over 100 is not limited here; Place
  // cuts the result to the rectangle.
  if (size.kind == ZStmlSize::kPercent) return ZStmlClamp32(int64_t{size.value} * span / 100);
  if (!size.IsFixed()) return 0;
  return ElementMin(span, size.Pixels(*context.drawer, vertical));
}

// The scale position of v between lo and hi over d pixels from left, in
// whole pixels toward zero; a scale without length gives left.
int32_t ScalePosition(int32_t left, int32_t d, double v, double lo, double hi) {
  const double span = hi - lo;
  if (!(span != 0.0)) return left;
  // With left 10, d 100 and a scale from 0 to 1, the value 0.25 lands on 35.
  const double x = (v - lo) * d / span;
  // Catches what the zero test lets through, such as a scale end that is not a number or a
  // quotient that overflows.
  if (!std::isfinite(x)) return left;
  // Converting a double outside the int64 range is undefined, so x is limited before the cast.
  return ZStmlClamp32(int64_t{left} + static_cast<int64_t>(std::fmax(std::fmin(x, 4e9), -4e9)));
}

}  // namespace

// --- every element

int32_t ZStmlElement::Layout(ZStmlContext& context, int32_t, int32_t) {
  int32_t size[2] = {0, 0};
  NaturalSize(context, size);
  height = size[1];
  // A percentage is left out here because it needs the rectangle's height, which is known only in
  // Place.
  if (heightSize.IsFixed()) height = ElementMax(height, heightSize.Pixels(*context.drawer, true));
  return height;
}

// The height the layout will give, so that a text measured for a control
// is not cut by its own fixed-height elements.
int32_t ZStmlElement::Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) {
  int32_t size[2] = {0, 0};
  NaturalSize(context, size);
  neededWidth = size[0];
  // Layout stores its result in height; putting the old value back keeps a measurement from
  // disturbing the layout already made.
  const int32_t stored = height;
  const int32_t h = Layout(context, width, 0);
  height = stored;
  return h;
}

int32_t ZStmlElement::Width(ZStmlContext& context) {
  int32_t size[2] = {0, 0};
  NaturalSize(context, size);
  return size[0];
}

int32_t ZStmlElement::Height(ZStmlContext& context) {
  int32_t size[2] = {0, 0};
  NaturalSize(context, size);
  return size[1];
}

ZRect ZStmlElement::Place(ZStmlContext& context, ZRect rect) {
  int32_t size[2] = {0, 0};
  NaturalSize(context, size);
  const int32_t a = ZStmlClamp32(rect.Width64());
  const int32_t b = ZStmlClamp32(rect.Height64());
  // A given size can only enlarge the natural one. In a rectangle of 0 to 99 by 0 to 19, a 16 x 16
  // icon with width 50 percent, centred both ways, becomes 50 wide at columns 25 to 74 and keeps
  // rows 2 to 17.
  const int32_t w = ElementMax(size[0], GivenLength(context, widthSize, a, false));
  const int32_t h = ElementMax(size[1], GivenLength(context, heightSize, b, true));
  const int32_t x = AlignIn(rect.left, rect.right, w, a, hAlign);
  const int32_t y = AlignIn(rect.top, rect.bottom, h, b, vAlign);
  // The natural size may exceed the rectangle, so the result is cut to it and nothing is painted
  // outside.
  return {ElementMax(rect.left, x), ElementMax(rect.top, y), ElementMin(ZStmlClamp32(int64_t{x} + w - 1), rect.right),
          ElementMin(ZStmlClamp32(int64_t{y} + h - 1), rect.bottom)};
}

void ZStmlElement::Paint(ZStmlContext& context, ZRect rect, bool inverted) {
  PaintContent(context, Place(context, rect), inverted);
}

// Unknown names are passed over, since they may belong to a derived class. An attribute given
// twice keeps its last value.
void ZStmlElement::ReadAttributes(const ZXmlAttributeList& attributes) {
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "width")) {
      widthSize = ZStmlSize::Parse(a.value);
    } else if (ZStmlNameIs(a.name, "height")) {
      heightSize = ZStmlSize::Parse(a.value);
    } else if (ZStmlNameIs(a.name, "align")) {
      hAlign = ZKeywords::HorizontalAlign().FindOr(a.value, ZKeywords::kHorizontalAlignDefault);
    } else if (ZStmlNameIs(a.name, "valign")) {
      vAlign = ZKeywords::VerticalAlign().FindOr(a.value, ZKeywords::kVerticalAlignDefault);
    }
  }
}

// --- images

void ZStmlImage::NaturalSize(ZStmlContext& context, int32_t size[2]) {
  // Every source that is not found falls through with this 0 x 0.
  size[0] = size[1] = 0;
  const ZAlphaMask* mask = nullptr;
  const ZBitmap* bitmap = nullptr;
  if (kind == kMessageBitmap) {
    bitmap = context.drawer->GetStyleBitmap(static_cast<int32_t>(value));
  } else if (kind == kIcon) {
    mask = context.drawer->GetIcon(static_cast<int32_t>(value));
  } else if (kind == kDocumentImage && context.document) {
    if (const ZStmlImageSlot* slot = context.document->FindImage(value)) {
      bitmap = slot->bitmap;
      // A slot holding both shows its bitmap; the mask counts only without one. PaintContent must
      // choose the same way, or the size would belong to another picture.
      if (!bitmap) mask = slot->mask;
    }
  }
  if (bitmap) {
    size[0] = bitmap->Width();
    size[1] = bitmap->Height();
  } else if (mask) {
    size[0] = mask->Width();
    size[1] = mask->Height();
  }
}

void ZStmlImage::PaintContent(ZStmlContext& context, ZRect rect, bool inverted) {
  ZDrawer& drawer = *context.drawer;
  const ZBitmap* bitmap = nullptr;
  ZAlphaMask* mask = nullptr;
  if (kind == kMessageBitmap) {
    bitmap = drawer.GetStyleBitmap(static_cast<int32_t>(value));
  } else if (kind == kIcon) {
    mask = drawer.GetIcon(static_cast<int32_t>(value));
  } else if (kind == kDocumentImage && context.document) {
    if (const ZStmlImageSlot* slot = context.document->FindImage(value)) {
      bitmap = slot->bitmap;
      if (!bitmap) mask = slot->mask;
    }
  }
  if (bitmap) {
    // The bitmap is stretched over the whole placed rectangle, so a given width alone changes its
    // proportions. Its opacity is the alpha of style colour 1, and inversion does not touch it.
    if (!bitmap->IsEmpty()) drawer.StretchBlt(rect, bitmap, bitmap->Bounds(), drawer.GetColor(1).Alpha(), kDrawAlphaBlend);
    return;
  }
  // Icons in the text's own colour, centred and shrunk to fit.
  if (mask && mask->Width() > 0 && mask->Height() > 0) {
    // The colour comes from the context, not from the run, so a colour tag around an inline icon
    // has no effect on it.
    const ZColor color = inverted ? ZStmlContrastColor(context.defaultColor) : context.defaultColor;
    drawer.DrawMaskFitted(rect, mask, {0, 0, mask->Width() - 1, mask->Height() - 1}, 0, color, kDrawAlphaBlend);
  }
}

void ZStmlImage::ReadAttributes(const ZXmlAttributeList& attributes) {
  // The source attributes below all write kind and value, so the last one in the list decides.
  ZStmlElement::ReadAttributes(attributes);
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "id")) {
      kind = kDocumentImage;
      value = 0;
      // Packs the low byte of up to four characters, the rest being ignored: "AB" gives 0x4241. A
      // shorter id leaves the upper bytes 0.
      for (int32_t i = 0; i < 4 && i < a.value.Length(); ++i)
        value |= static_cast<uint32_t>(a.value.At(i) & 0xFF) << (8 * i);
    } else if (ZStmlNameIs(a.name, "number")) {
      kind = kDocumentImage;
      value = static_cast<uint32_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "icon")) {
      kind = kIcon;
      const int32_t index = ZStdIconTable::IndexOf(a.value);
      value = static_cast<uint32_t>(index < 0 ? 0 : index);
    } else if (ZStmlNameIs(a.name, "bitmap")) {
      kind = kMessageBitmap;
      value = static_cast<uint32_t>(ZKeywords::IconType().FindOr(a.value, 0));
    }
  }
}

// --- lines

void ZStmlLine::NaturalSize(ZStmlContext&, int32_t out[2]) {
  // Both side spaces plus one pixel of line: with the default spaces of 6 the natural size is 13 x
  // 13.
  out[0] = ZStmlClamp32(2 * int64_t{hSpace} + 1);
  out[1] = ZStmlClamp32(2 * int64_t{vSpace} + size);
}

void ZStmlLine::PaintContent(ZStmlContext& context, ZRect rect, bool inverted) {
  ZColor c = ZStmlScaleAlpha(context.drawer->GetColor(colorIndex), alpha);
  if (c.Alpha() == 0 || size <= 0) return;
  if (inverted) c = ZStmlInvertRGB(c);
  // Centres the stroke between the inclusive edges: for rows 0 to 12, size 1 gives row 6 and size
  // 3 gives rows 5 to 7.
  const int32_t top = ZStmlClamp32((int64_t{rect.top} + rect.bottom - size + 1) / 2);
  const ZRect line{ZStmlClamp32(int64_t{rect.left} + hSpace), top, ZStmlClamp32(int64_t{rect.right} - hSpace),
                   ZStmlClamp32(int64_t{top} + size - 1)};
  // FillRectangle takes corners in either order: a line whose spaces pass
  // each other must still draw nothing.
  if (line.IsEmpty()) return;
  context.drawer->FillRectangle(line, c, kDrawAlphaBlend);
}

void ZStmlLine::ReadAttributes(const ZXmlAttributeList& attributes) {
  ZStmlElement::ReadAttributes(attributes);
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "size")) {
      size = ZStmlReadInteger(a.value);
    } else if (ZStmlNameIs(a.name, "alpha")) {
      alpha = static_cast<uint8_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "hspace")) {
      hSpace = ZStmlReadInteger(a.value);
    } else if (ZStmlNameIs(a.name, "vspace")) {
      vSpace = ZStmlReadInteger(a.value);
    } else if (ZStmlNameIs(a.name, "color")) {
      colorIndex = ZKeywords::ColorSource().FindOr(a.value, ZKeywords::kColorSourceDefault);
    }
  }
}

// --- rectangles

void ZStmlRectangle::NaturalSize(ZStmlContext&, int32_t size[2]) { size[0] = size[1] = 1; }

void ZStmlRectangle::PaintContent(ZStmlContext& context, ZRect rect, bool) {
  ZDrawer& drawer = *context.drawer;
  if (borderColor.Alpha() != 0) {
    drawer.Rectangle(rect, drawer.AdjustColor(borderColor), kDrawAlphaBlend);
    // The fill keeps off the outline, so that a translucent fill does not blend over it. In a box
    // two pixels wide or high nothing is left inside, and the test below skips the fill.
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
  if (color.Alpha() != 0 && !rect.IsEmpty()) drawer.FillRectangle(rect, drawer.AdjustColor(color), kDrawAlphaBlend);
}

void ZStmlRectangle::ReadAttributes(const ZXmlAttributeList& attributes) {
  ZStmlElement::ReadAttributes(attributes);
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "color")) {
      color = ZStmlReadColor(a.value);
    } else if (ZStmlNameIs(a.name, "bordercolor")) {
      borderColor = ZStmlReadColor(a.value);
    }
  }
}

// --- indicators

void ZStmlIndicator::NaturalSize(ZStmlContext&, int32_t size[2]) { size[0] = size[1] = 1; }

void ZStmlIndicator::PaintContent(ZStmlContext& context, ZRect rect, bool) {
  ZDrawer& drawer = *context.drawer;
  if (rect.IsEmpty()) return;
  // One less than the width, so that max falls on the last pixel: for 0 to 100, d is 100.
  const int32_t d = ZStmlClamp32(int64_t{rect.right} - rect.left);
  const int32_t m = ScalePosition(rect.left, d, middle, min, max);
  if (color.Alpha() != 0 && max != min) {
    // The bar stops at the end of the scale when the value lies beyond it.
    const double clamped = value < min ? min : (value > max ? max : value);
    const int32_t v = ScalePosition(rect.left, d, clamped, min, max);
    // From three rows up the bar leaves the first and last row free. With two rows there is no
    // inside, and the bar takes both.
    const int32_t top = rect.Height() >= 3 ? rect.top + 1 : rect.bottom - 1;
    const int32_t bottom = rect.Height() >= 3 ? rect.bottom - 1 : rect.top + 1;
    // The value may lie on either side of the middle: on 0 to 100, middle 0.5 and value 0.25 give
    // a bar from 25 to 50.
    ZStmlTwoBandFill(drawer, {ElementMin(m, v), top, ElementMax(m, v), bottom}, color);
  }
  if (borderColor.Alpha() != 0) {
    const ZColor c = drawer.AdjustColor(borderColor);
    // The outline sits one pixel inside the rectangle and is drawn after the bar, so it and the
    // middle mark stay visible on top.
    const ZRect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    drawer.Rectangle(inner, c, kDrawAlphaBlend);
    // The mark is three pixels wide and stays between the outline's top and bottom. The outline
    // needs at least three rows for that; with fewer the corners would cross, and FillRectangle
    // would still draw them.
    if (inner.bottom - 1 >= inner.top + 1)
      drawer.FillRectangle({m - 1, inner.top + 1, m + 1, inner.bottom - 1}, c, kDrawAlphaBlend);
  }
}

void ZStmlIndicator::ReadAttributes(const ZXmlAttributeList& attributes) {
  ZStmlElement::ReadAttributes(attributes);
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "color")) {
      color = ZStmlReadColor(a.value);
    } else if (ZStmlNameIs(a.name, "bordercolor")) {
      borderColor = ZStmlReadColor(a.value);
    } else if (ZStmlNameIs(a.name, "value")) {
      value = ZStmlReadReal(a.value);
    } else if (ZStmlNameIs(a.name, "min")) {
      min = ZStmlReadReal(a.value);
    } else if (ZStmlNameIs(a.name, "max")) {
      max = ZStmlReadReal(a.value);
    } else if (ZStmlNameIs(a.name, "middle")) {
      middle = ZStmlReadReal(a.value);
    }
  }
}
