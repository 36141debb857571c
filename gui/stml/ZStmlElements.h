// The non-text pieces of a formatted text: inline images, and horizontal
// lines, rectangles and indicators that stand as blocks of their own.
//
// Every element has a natural size, an optional width and height (pixels,
// percent of the space given, or a style metric) and an alignment in that
// space; it paints only inside the final rectangle that results:
//   - a width or height in pixels or as a metric can make it bigger than
//     its natural size but never bigger than the space given;
//   - a percentage is taken of the space given.
// An element's block fields (fill, inversion) are not used.
//
// GUI thread only. Painting is a few drawer calls; icons, bitmaps and
// colours are fetched from the style at every paint.
#pragma once

#include <cstdint>

#include "gui/stml/ZStmlBlock.h"
#include "gui/stml/ZStmlValues.h"

class ZStmlElement : public ZStmlBlock {
 public:
  // The natural height, raised to a height given in pixels or as a metric.
  int32_t Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) override;
  // The natural width; the height as Layout gives it.
  int32_t Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) override;
  int32_t Width(ZStmlContext& context) override;
  int32_t Height(ZStmlContext& context) override;
  // Places the element in the rectangle, then paints its content there.
  void Paint(ZStmlContext& context, ZRect rect, bool inverted) override;
  bool CanWrap() const override { return false; }

  // Width and height into size[0] and size[1].
  virtual void NaturalSize(ZStmlContext& context, int32_t size[2]) = 0;
  virtual void PaintContent(ZStmlContext& context, ZRect rect, bool inverted) = 0;
  // The element's own attributes, after the common ones.
  virtual void ReadAttributes(const ZXmlAttributeList& attributes);

  // The final rectangle of the element in rect (exposed for tests).
  ZRect Place(ZStmlContext& context, ZRect rect);

  ZStmlSize widthSize;
  ZStmlSize heightSize;
  // 0 left (top), 1 centre, 2 right (bottom).
  int32_t hAlign = 0;
  int32_t vAlign = 1;
};

// `img`: a standard icon, a message bitmap, or a picture the document holds
// under a key. With no source it is 0 x 0 and paints nothing.
class ZStmlImage : public ZStmlElement {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kDocumentImage = 0;
  static constexpr int32_t kIcon = 1;
  static constexpr int32_t kMessageBitmap = 2;

  std::unique_ptr<ZStmlBlock> Clone() const override { return std::make_unique<ZStmlImage>(*this); }
  void NaturalSize(ZStmlContext& context, int32_t size[2]) override;
  void PaintContent(ZStmlContext& context, ZRect rect, bool inverted) override;
  // "id" (four characters, the first in the lowest byte), "number", "icon"
  // (a standard icon name, icon 0 when it names none), "bitmap" ("yes",
  // "no", "notice", "question", "exclamation"; 0 when none).
  void ReadAttributes(const ZXmlAttributeList& attributes) override;

  int32_t kind = kNone;
  uint32_t value = 0;
};

// `hline`: a line across the space, in a style colour.
class ZStmlLine : public ZStmlElement {
 public:
  ZStmlLine() { widthSize = ZStmlSize::Percent(100); }
  std::unique_ptr<ZStmlBlock> Clone() const override { return std::make_unique<ZStmlLine>(*this); }
  void NaturalSize(ZStmlContext& context, int32_t size[2]) override;
  void PaintContent(ZStmlContext& context, ZRect rect, bool inverted) override;
  // "size", "alpha", "hspace", "vspace" (integers), "color" (style colour
  // name; "shape" when it names none).
  void ReadAttributes(const ZXmlAttributeList& attributes) override;

  int32_t size = 1;
  int32_t colorIndex = 1;
  uint8_t alpha = 200;
  int32_t hSpace = 6;
  int32_t vSpace = 6;
};

// `rectangle`: a filled box with an optional outline.
class ZStmlRectangle : public ZStmlElement {
 public:
  std::unique_ptr<ZStmlBlock> Clone() const override { return std::make_unique<ZStmlRectangle>(*this); }
  void NaturalSize(ZStmlContext& context, int32_t size[2]) override;
  void PaintContent(ZStmlContext& context, ZRect rect, bool inverted) override;
  // "color" (fill) and "bordercolor", hexadecimal colours.
  void ReadAttributes(const ZXmlAttributeList& attributes) override;

  ZColor color{0xFFFF0000u};
  ZColor borderColor{0x00FFFFFFu};
};

// `indicator`: a bar from the middle value to the value on a scale from min
// to max, in an outline with a mark at the middle.
class ZStmlIndicator : public ZStmlElement {
 public:
  std::unique_ptr<ZStmlBlock> Clone() const override { return std::make_unique<ZStmlIndicator>(*this); }
  void NaturalSize(ZStmlContext& context, int32_t size[2]) override;
  // With max equal to min the scale has no length: no bar, and the marks at
  // the left edge.
  void PaintContent(ZStmlContext& context, ZRect rect, bool inverted) override;
  // "color", "bordercolor" (hexadecimal colours), "value", "min", "max",
  // "middle" (real numbers).
  void ReadAttributes(const ZXmlAttributeList& attributes) override;

  ZColor color{0xFFFF0000u};
  ZColor borderColor{0xFF000000u};
  double value = 0.0;
  double min = 0.0;
  double max = 1.0;
  double middle = 0.0;
};
