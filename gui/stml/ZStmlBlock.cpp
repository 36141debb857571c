/*
 * Gives blocks their shared background painting and implements the column that stacks them. Layout
 * passes down the column and stores a height in every block, and painting later places the blocks
 * by those heights. The inversion flag travels downwards too: PaintBackground draws what lies
 * behind a block and returns the flag its content must be painted with. Sums of heights are kept
 * in 64 bits and clamped on the way out.
 */
#include "gui/stml/ZStmlBlock.h"

#include "gui/stml/ZStmlValues.h"

void ZStmlBlock::ReadBlockAttributes(const ZXmlAttributeList& attributes) {
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "invert")) {
      invert = ZStmlReadInteger(a.value) != 0;
    } else if (ZStmlNameIs(a.name, "fillalpha")) {
      fillAlpha = ZStmlReadHexByte(a.value);
    } else if (ZStmlNameIs(a.name, "fill")) {
      fillColor = ZStmlReadColor(a.value);
    }
  }
}

void ZStmlTwoBandFill(ZDrawer& drawer, ZRect rect, ZColor color) {
  rect = ZRect::Normalized(rect);
  // Rows 0..9 split into 0..4 and 5..9. With a single row the middle equals the bottom, and the
  // second band is left out.
  const int32_t middle = static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2);
  const ZColor shade = ZStmlShadeColor(color);
  drawer.FillRectangleGradient({rect.left, rect.top, rect.right, middle}, color, shade, 0, kDrawAlphaBlend);
  if (middle < rect.bottom)
    drawer.FillRectangleGradient({rect.left, middle + 1, rect.right, rect.bottom}, shade, color, 0, kDrawAlphaBlend);
}

bool ZStmlBlock::PaintBackground(ZStmlContext& context, ZRect rect, bool inverted, int32_t borderWidth,
                                 uint8_t borderAlpha) const {
  ZDrawer& drawer = *context.drawer;
  // The backgrounds have an order of precedence: invert returns before any border is drawn, and
  // fillAlpha comes before fillColor. Inverting inside an inverted area fills with the inverted
  // text colour, so the content returns to normal.
  if (invert) {
    ZColor text = drawer.GetColor(0);
    if (inverted) text = ZStmlInvertRGB(text);
    ZStmlTwoBandFill(drawer, rect, text);
    return !inverted;
  }
  if (borderWidth > 0) {
    ZColor border = drawer.GetColor(0);
    if (inverted) border = ZStmlInvertRGB(border);
    border = ZStmlScaleAlpha(border, borderAlpha);
    // A border wider than the rectangle ends when nothing is left of it.
    for (int32_t i = 0; i < borderWidth && !rect.IsEmpty(); ++i) {
      drawer.Rectangle(rect, border, kDrawAlphaBlend);
      // Shrinking the rectangle by one on each side puts the next line inside this one and leaves
      // the fill below only the area within the border.
      rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
  }
  if (fillAlpha != 0) {
    ZColor shade = drawer.GetColor(0);
    if (inverted) shade = ZStmlInvertRGB(shade);
    ZStmlTwoBandFill(drawer, rect, ZStmlScaleAlpha(shade, fillAlpha));
    return inverted;
  }
  if (fillColor.Alpha() == 0) return inverted;
  ZStmlTwoBandFill(drawer, rect, inverted ? ZStmlContrastColor(fillColor) : fillColor);
  // The fill was already swapped for its contrast colour if the area was inverted, so the content
  // is painted as not inverted.
  return false;
}

ZStmlContainer::ZStmlContainer(const ZStmlContainer& other) : ZStmlBlock(other) {
  blocks.reserve(other.blocks.size());
  for (const auto& block : other.blocks) blocks.push_back(block->Clone());
}

std::unique_ptr<ZStmlBlock> ZStmlContainer::Clone() const { return std::make_unique<ZStmlContainer>(*this); }

int32_t ZStmlContainer::LayoutBlocks(ZStmlContext& context, int32_t width, int32_t availableHeight) {
  int64_t sum = 0;
  // With 100 available and a first block of 60, the second is offered 40. The remainder can fall
  // below zero when blocks take more than they were offered.
  for (const auto& block : blocks) sum += block->Layout(context, width, ZStmlClamp32(availableHeight - sum));
  return ZStmlClamp32(sum);
}

int32_t ZStmlContainer::Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) {
  const int32_t sum = LayoutBlocks(context, width, availableHeight);
  height = sum < availableHeight ? sum : availableHeight;
  // Without blocks the sum is 0, and a negative available height would otherwise be stored as the
  // height.
  if (blocks.empty()) height = 0;
  return height;
}

int32_t ZStmlContainer::MeasureBlocks(ZStmlContext& context, int32_t width, int32_t& neededWidth) {
  int64_t sum = 0;
  neededWidth = 0;
  for (const auto& block : blocks) {
    int32_t needed = 0;
    sum += block->Measure(context, width, needed);
    if (needed > neededWidth) neededWidth = needed;
  }
  return ZStmlClamp32(sum);
}

int32_t ZStmlContainer::Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) {
  return MeasureBlocks(context, width, neededWidth);
}

int32_t ZStmlContainer::Width(ZStmlContext& context) {
  int32_t widest = 0;
  for (const auto& block : blocks) {
    const int32_t w = block->Width(context);
    if (w > widest) widest = w;
  }
  return widest;
}

int32_t ZStmlContainer::Height(ZStmlContext& context) {
  int64_t sum = 0;
  for (const auto& block : blocks) sum += block->Height(context);
  return ZStmlClamp32(sum);
}

void ZStmlContainer::PaintBlocks(ZStmlContext& context, ZRect rect, bool inverted) {
  int64_t top = rect.top;
  for (const auto& block : blocks) {
    // Rectangles include their last row: a block of height 20 at 10 covers 10..29 and the next
    // starts at 30. A height of 0 gives a bottom above the top and moves nothing.
    const int64_t bottom = top + block->height - 1;
    block->Paint(context, {rect.left, ZStmlClamp32(top), rect.right, ZStmlClamp32(bottom)}, inverted);
    top = bottom + 1;
  }
}

void ZStmlContainer::Paint(ZStmlContext& context, ZRect rect, bool inverted) {
  // The background is an argument here, so it is drawn before any block, and its result becomes
  // the blocks' inversion flag.
  PaintBlocks(context, rect, PaintBackground(context, rect, inverted, 0, 255));
}

bool ZStmlContainer::CanWrap() const {
  for (const auto& block : blocks)
    if (block->CanWrap()) return true;
  return false;
}
