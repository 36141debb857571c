// Table rows of a formatted text: a row of cells side by side, each cell a
// column of blocks. There is no table object: the columns of consecutive
// rows line up when their cells are given the same widths.
//
// A cell is as wide as its fixed width (pixels or a style metric) plus its
// padding and border on both sides, as wide as its content ("autosize"),
// or a percentage of what the fixed cells leave; cells without a width
// share the percentage left over, in cell order (100 among three cells is
// 33, 33, 34). Those shares are written into the cells at the first
// layout and stay, for measuring; laying out and painting, such cells
// split the pixels the other cells leave equally (300 among three cells
// is 100 each, not 99, 99, 102), the last taking what division leaves. Padding and border are scaled; the spaces between cells
// are not. Over-full rows give percent cells widths of zero or less; the
// text layout still ends and the drawer draws nothing there.
//
// GUI thread only. Column widths are recomputed at every layout, measure
// and paint (autosize cells are measured each time); nothing is cached.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/stml/ZStmlBlock.h"
#include "gui/stml/ZStmlValues.h"

class ZStmlCell : public ZStmlContainer {
 public:
  ZStmlCell() = default;
  ZStmlCell(const ZStmlCell&) = default;

  std::unique_ptr<ZStmlBlock> Clone() const override { return std::make_unique<ZStmlCell>(*this); }
  int32_t Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) override;
  int32_t Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) override;
  int32_t Width(ZStmlContext& context) override;
  int32_t Height(ZStmlContext& context) override;
  // Border, fill, then the blocks placed by the vertical alignment in the
  // rectangle the row gives (the row's full inner height).
  void Paint(ZStmlContext& context, ZRect rect, bool inverted) override;

  // "width" (size), "valign" (Top, Center, Bottom; centre when it names
  // none), "padding", "autosize", "border" (integers), "borderalpha"
  // (hexadecimal byte), then the block attributes.
  void ReadAttributes(const ZXmlAttributeList& attributes);
  // Scaled padding plus border: the inset on every side.
  int32_t Inset(ZDrawer& drawer) const;

  int32_t widthInUse = 0;
  ZStmlSize widthSize = ZStmlSize::Percent(0);
  int16_t padding = 2;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  // 0 top, 1 centre, 2 bottom.
  int32_t vAlign = 0;
  bool autosize = false;
  // Given no width: shares what the row's other cells leave.
  bool sharesRest = false;
};

class ZStmlRow : public ZStmlBlock {
 public:
  ZStmlRow() = default;
  ZStmlRow(const ZStmlRow& other);

  std::unique_ptr<ZStmlBlock> Clone() const override;
  int32_t Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) override;
  int32_t Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) override;
  int32_t Width(ZStmlContext& context) override;
  int32_t Height(ZStmlContext& context) override;
  void Paint(ZStmlContext& context, ZRect rect, bool inverted) override;
  bool CanWrap() const override;

  // "height" (size), "padding", "cellspaces", "border" (integers),
  // "borderalpha" (hexadecimal byte). A row reads no block attributes.
  void ReadAttributes(const ZXmlAttributeList& attributes);
  // Sets the width in use of fixed and autosize cells, shares the unused
  // percentage among cells without one; returns the fixed cells' sum.
  int32_t ComputeColumnWidths(ZStmlContext& context);
  int32_t Inset(ZDrawer& drawer) const;

  std::vector<std::unique_ptr<ZStmlCell>> cells;
  ZStmlSize heightSize;
  int16_t padding = 0;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int16_t cellSpaces = 0;

 private:
  // Percent cells (not autosize) get their share of the space; cells that
  // share the rest split what the others leave.
  void SharePercentCells(int64_t space);
  int64_t Spaces() const;
};
