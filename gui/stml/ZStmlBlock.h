// The blocks of a formatted text: what paragraphs, rows, cells, lines,
// rectangles and indicators share, the paint context handed to all of
// them, and the plain column of blocks (ZStmlContainer) that cells and the
// document are built on.
//
// A block keeps style indices and explicit colours only: fonts, colours,
// metrics and the scale come from the drawer's style queries at every
// layout and paint, so one block paints right in any style and state.
// Rectangles are inclusive. Layout stores the height that Paint stacks the
// blocks by, so a caller lays out before it paints.
//
// GUI thread only. Layout and painting allocate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"
#include "settings/ZXmlHandler.h"

class ZStmlDocument;

// Made by the caller for each layout or paint and passed unchanged down.
struct ZStmlContext {
  const ZStmlDocument* document = nullptr;
  ZDrawer* drawer = nullptr;
  // Where a run's font index is -1.
  int32_t defaultFont = 0;
  // Where a run's or line's colour index is -1, and for icons.
  ZColor defaultColor;
};

class ZStmlBlock {
 public:
  ZStmlBlock() = default;
  ZStmlBlock(const ZStmlBlock&) = default;
  ZStmlBlock& operator=(const ZStmlBlock&) = delete;
  virtual ~ZStmlBlock() = default;

  // A deep copy.
  virtual std::unique_ptr<ZStmlBlock> Clone() const = 0;
  // The height for the space given; stored in `height`.
  virtual int32_t Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) = 0;
  // The height at that width; the width it needs into neededWidth.
  virtual int32_t Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) = 0;
  // The natural width and height.
  virtual int32_t Width(ZStmlContext& context) = 0;
  virtual int32_t Height(ZStmlContext& context) = 0;
  // inverted: the area behind the block is painted in the text colour.
  virtual void Paint(ZStmlContext& context, ZRect rect, bool inverted) = 0;
  // Some paragraph inside may wrap its lines.
  virtual bool CanWrap() const = 0;

  // "invert" (integer), "fillalpha" (hexadecimal byte), "fill"
  // (hexadecimal colour); later attributes win.
  void ReadBlockAttributes(const ZXmlAttributeList& attributes);
  // The block's inversion, border lines (borderWidth of them, in the text
  // colour at borderAlpha) and fill; returns the inversion flag for its
  // content.
  bool PaintBackground(ZStmlContext& context, ZRect rect, bool inverted, int32_t borderWidth,
                       uint8_t borderAlpha) const;

  int32_t height = 0;
  bool invert = false;
  uint8_t fillAlpha = 0;
  // Alpha 0: no fill of its own.
  ZColor fillColor{0x00FFFFFFu};
};

// The rect's upper half graded from the colour at the top to its shade at
// the middle row, the lower half back; in AlphaBlend.
void ZStmlTwoBandFill(ZDrawer& drawer, ZRect rect, ZColor color);

using ZStmlBlockList = std::vector<std::unique_ptr<ZStmlBlock>>;

// Blocks top to bottom.
class ZStmlContainer : public ZStmlBlock {
 public:
  ZStmlContainer() = default;
  // The block fields and a clone of every block.
  ZStmlContainer(const ZStmlContainer& other);

  std::unique_ptr<ZStmlBlock> Clone() const override;
  // Every block with the full width and the height the blocks above left;
  // the smaller of the height given and the blocks' sum.
  int32_t Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) override;
  int32_t Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) override;
  int32_t Width(ZStmlContext& context) override;
  int32_t Height(ZStmlContext& context) override;
  // The background, then every block from the top at its stored height
  // (blocks below the rectangle too: the drawer clips).
  void Paint(ZStmlContext& context, ZRect rect, bool inverted) override;
  bool CanWrap() const override;

  ZStmlBlockList blocks;

 protected:
  // Blocks laid out, measured and painted in an inner area.
  int32_t LayoutBlocks(ZStmlContext& context, int32_t width, int32_t availableHeight);
  int32_t MeasureBlocks(ZStmlContext& context, int32_t width, int32_t& neededWidth);
  void PaintBlocks(ZStmlContext& context, ZRect rect, bool inverted);
};
