/*
 * Turns the width settings of cells into pixel widths, then lays out, measures and paints the
 * cells side by side with them. ComputeColumnWidths settles fixed and autosize cells and must run
 * before SharePercentCells, which divides the space left; both leave their results in each cell's
 * widthInUse, where the loops over the cells read them. Layout also stores the heights that a
 * cell's Paint aligns by, so painting relies on an earlier layout. Sums are formed in 64 bits and
 * narrowed at the end, since sizes come from the mark-up and may be huge.
 */
#include "gui/stml/ZStmlRow.h"

#include "core/ZKeywordLists.h"

namespace {

int32_t RowMax(int32_t a, int32_t b) { return a > b ? a : b; }

// A percent cell's need: the row width at which p percent give it w.
int64_t PercentNeed(int32_t p, int32_t w) { return (int64_t{p} + int64_t{w} * 100 - 1) / p; }

}  // namespace

// --- cells

int32_t ZStmlCell::Inset(ZDrawer& drawer) const {
  // Both parts are scaled horizontally, and the result serves for top and bottom too. Each is
  // scaled before adding, so that the border part matches the width given to PaintBackground.
  return ZStmlClamp32(int64_t{drawer.ScaleX(padding)} + drawer.ScaleX(border));
}

void ZStmlCell::ReadAttributes(const ZXmlAttributeList& attributes) {
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "width")) {
      widthSize = ZStmlSize::Parse(a.value);
    } else if (ZStmlNameIs(a.name, "valign")) {
      vAlign = ZKeywords::VerticalAlign().FindOr(a.value, ZKeywords::kVerticalAlignDefault);
    } else if (ZStmlNameIs(a.name, "padding")) {
      // The cast keeps the low 16 bits: 65537 becomes 1.
      padding = static_cast<int16_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "autosize")) {
      autosize = static_cast<uint8_t>(ZStmlReadInteger(a.value)) != 0;
    } else if (ZStmlNameIs(a.name, "border")) {
      border = static_cast<int16_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "borderalpha")) {
      borderAlpha = ZStmlReadHexByte(a.value);
    }
  }
  ReadBlockAttributes(attributes);
}

// Content taller than the space is cut off in the stored height. With 100 available and an inset
// of 2, blocks of 30 give 34, blocks of 120 give 96 + 4 = 100.
int32_t ZStmlCell::Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) {
  const int64_t inset2 = 2 * int64_t{Inset(*context.drawer)};
  const int32_t inner = ZStmlClamp32(availableHeight - inset2);
  const int32_t sum = LayoutBlocks(context, ZStmlClamp32(width - inset2), inner);
  height = ZStmlClamp32(inset2 + (sum < inner ? sum : inner));
  return height;
}

// Unlike Layout, this neither limits the result to an available height nor sets the cell's height.
// The needed width includes the insets, which ComputeColumnWidths relies on for autosize cells.
int32_t ZStmlCell::Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) {
  const int64_t inset2 = 2 * int64_t{Inset(*context.drawer)};
  int32_t widest = 0;
  const int32_t sum = MeasureBlocks(context, ZStmlClamp32(width - inset2), widest);
  neededWidth = ZStmlClamp32(inset2 + widest);
  return ZStmlClamp32(inset2 + sum);
}

int32_t ZStmlCell::Width(ZStmlContext& context) {
  int32_t w = ZStmlContainer::Width(context);
  // The fixed width acts as a minimum here: wider content wins. It excludes padding and border, so
  // it is compared before the insets are added.
  if (widthSize.IsFixed()) w = RowMax(w, widthSize.Pixels(*context.drawer, false));
  return ZStmlClamp32(int64_t{w} + 2 * int64_t{Inset(*context.drawer)});
}

int32_t ZStmlCell::Height(ZStmlContext& context) {
  return ZStmlClamp32(int64_t{ZStmlContainer::Height(context)} + 2 * int64_t{Inset(*context.drawer)});
}

void ZStmlCell::Paint(ZStmlContext& context, ZRect rect, bool inverted) {
  ZDrawer& drawer = *context.drawer;
  const bool content = PaintBackground(context, rect, inverted, drawer.ScaleX(border), borderAlpha);
  const int32_t inset = Inset(drawer);
  ZRect inner{ZStmlClamp32(int64_t{rect.left} + inset), ZStmlClamp32(int64_t{rect.top} + inset),
              ZStmlClamp32(int64_t{rect.right} - inset), ZStmlClamp32(int64_t{rect.bottom} - inset)};
  // One less than the content height, because rectangles include their last row: a height of 34
  // with an inset of 2 gives 29, and bottom - 29 to bottom are 30 rows.
  const int64_t t = int64_t{height} - 2 * int64_t{inset} - 1;
  if (vAlign == 2) {
    // Content taller than the cell starts at the top instead of above it.
    inner.top = RowMax(inner.top, ZStmlClamp32(inner.bottom - t));
  } else if (vAlign == 1) {
    // For rows 0 to 99, inset 2 and t = 29 this is 71 / 2 = 35, so the content takes rows 35 to 64
    // with 33 free rows on either side. If it would start above the inner area, the rectangle
    // stays as it is and the content is top aligned.
    const int64_t c = (int64_t{rect.top} + rect.bottom - t + 1) / 2;
    if (c >= inner.top) {
      inner.top = ZStmlClamp32(c);
      inner.bottom = ZStmlClamp32(c + t);
    }
  }
  PaintBlocks(context, inner, content);
}

// --- rows

ZStmlRow::ZStmlRow(const ZStmlRow& other)
    : ZStmlBlock(other),
      heightSize(other.heightSize),
      padding(other.padding),
      borderAlpha(other.borderAlpha),
      border(other.border),
      cellSpaces(other.cellSpaces) {
  cells.reserve(other.cells.size());
  // The cells are copied as objects, not shared; a copy keeps the widths and percentage shares
  // already worked out.
  for (const auto& cell : other.cells) cells.push_back(std::make_unique<ZStmlCell>(*cell));
}

std::unique_ptr<ZStmlBlock> ZStmlRow::Clone() const { return std::make_unique<ZStmlRow>(*this); }

void ZStmlRow::ReadAttributes(const ZXmlAttributeList& attributes) {
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "height")) {
      heightSize = ZStmlSize::Parse(a.value);
    } else if (ZStmlNameIs(a.name, "padding")) {
      padding = static_cast<int16_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "cellspaces")) {
      cellSpaces = static_cast<int16_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "border")) {
      border = static_cast<int16_t>(ZStmlReadInteger(a.value));
    } else if (ZStmlNameIs(a.name, "borderalpha")) {
      borderAlpha = ZStmlReadHexByte(a.value);
    }
  }
}

int32_t ZStmlRow::Inset(ZDrawer& drawer) const {
  return ZStmlClamp32(int64_t{drawer.ScaleX(padding)} + drawer.ScaleX(border));
}

// The count is made signed before the subtraction, which would otherwise wrap for a row without
// cells.
int64_t ZStmlRow::Spaces() const { return (static_cast<int64_t>(cells.size()) - 1) * cellSpaces; }

bool ZStmlRow::CanWrap() const {
  for (const auto& cell : cells)
    if (cell->CanWrap()) return true;
  return false;
}

// Whichever of Layout, Measure, Width or Paint comes first writes the percentage shares: 50%
// beside two cells without a width gives 25 and 25. They count as given percentages from then on,
// so a cell added later finds the 100 already used up. sharesRest remembers which cells they were,
// for SharePercentCells.
int32_t ZStmlRow::ComputeColumnWidths(ZStmlContext& context) {
  ZDrawer& drawer = *context.drawer;
  int64_t fixed = 0;
  int64_t percentTotal = 0;
  int32_t unassigned = 0;
  for (const auto& cell : cells) {
    const int64_t inset2 = 2 * int64_t{cell->Inset(drawer)};
    if (cell->autosize) {
      // The cell's measure counts its padding and border already.
      int32_t needed = 0;
      // The unlimited width keeps the content from wrapping, so needed is its natural width; the
      // returned height is of no use here.
      cell->Measure(context, INT32_MAX, needed);
      cell->widthInUse = needed;
      fixed += cell->widthInUse;
    } else if (cell->widthSize.kind == ZStmlSize::kPercent) {
      percentTotal += cell->widthSize.value;
      if (cell->widthSize.value == 0) ++unassigned;
    } else {
      // A fixed width is that of the content: 100 pixels with an inset of 3 occupy 106.
      cell->widthInUse = ZStmlClamp32(cell->widthSize.Pixels(drawer, false) + inset2);
      fixed += cell->widthInUse;
    }
  }
  if (unassigned > 0) {
    int64_t remainder = 100 - percentTotal;
    for (const auto& cell : cells) {
      if (cell->autosize || cell->widthSize.kind != ZStmlSize::kPercent || cell->widthSize.value != 0) continue;
      const int64_t share = unassigned == 1 ? remainder : remainder / unassigned;
      cell->widthSize.value = ZStmlClamp32(share);
      cell->sharesRest = true;
      remainder -= share;
      --unassigned;
    }
  }
  return ZStmlClamp32(fixed);
}

// Given percentages apply to the whole space and are taken first, wherever the cells stand; only
// then is the rest known. With 301 pixels, a 50% cell and two sharing cells get 150, 75 and 76.
// The second loop visits exactly the cells counted in sharing, so its divisor is at least 1.
void ZStmlRow::SharePercentCells(int64_t space) {
  int64_t rest = space;
  int32_t sharing = 0;
  for (const auto& cell : cells) {
    if (cell->autosize || cell->widthSize.kind != ZStmlSize::kPercent) continue;
    if (cell->sharesRest) {
      ++sharing;
    } else {
      cell->widthInUse = ZStmlClamp32(space * cell->widthSize.value / 100);
      rest -= cell->widthInUse;
    }
  }
  for (const auto& cell : cells) {
    if (cell->autosize || cell->widthSize.kind != ZStmlSize::kPercent || !cell->sharesRest) continue;
    const int64_t share = sharing == 1 ? rest : rest / sharing;
    cell->widthInUse = ZStmlClamp32(share);
    rest -= share;
    --sharing;
  }
}

int32_t ZStmlRow::Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) {
  const int64_t inset2 = 2 * int64_t{Inset(*context.drawer)};
  const int32_t fixed = ComputeColumnWidths(context);
  SharePercentCells(width - Spaces() - fixed - inset2);
  int32_t tallest = 0;
  for (const auto& cell : cells)
    tallest = RowMax(tallest, cell->Layout(context, cell->widthInUse, ZStmlClamp32(availableHeight - inset2)));
  height = ZStmlClamp32(inset2 + tallest);
  // A height setting only ever raises the row. With 400 available, 50% asks for 200: content of
  // 120 grows to 200, content of 250 stays. Fixed heights are limited to the available height
  // first, and 0% counts as no setting.
  if (heightSize.IsFixed() || heightSize.kind == ZStmlSize::kPercent) {
    int32_t h = 0;
    if (heightSize.kind == ZStmlSize::kPercent) {
      h = ZStmlClamp32(int64_t{heightSize.value} * availableHeight / 100);
    } else {
      const int32_t pixels = heightSize.Pixels(*context.drawer, true);
      h = availableHeight < pixels ? availableHeight : pixels;
    }
    if (heightSize.IsFixed() || heightSize.value != 0)
      if (h >= height) height = h;
  }
  return height;
}

int32_t ZStmlRow::Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) {
  // A fixed height is returned as it is, even if the content is taller, whereas Layout would let
  // the row grow. A percent height plays no part in measuring, as there is no available height to
  // relate it to.
  if (heightSize.IsFixed()) {
    neededWidth = Width(context);
    return heightSize.Pixels(*context.drawer, true);
  }
  const int64_t inset2 = 2 * int64_t{Inset(*context.drawer)};
  const int64_t e = Spaces() + inset2;
  const int32_t fixed = ComputeColumnWidths(context);
  SharePercentCells(width - e - fixed);
  int64_t sum = 0;
  int64_t largestNeed = 0;
  int32_t tallest = 0;
  for (const auto& cell : cells) {
    int32_t w = 0;
    tallest = RowMax(tallest, cell->Measure(context, cell->widthInUse, w));
    if (cell->autosize || cell->widthSize.kind != ZStmlSize::kPercent) {
      sum += cell->widthInUse;
    } else if (cell->widthSize.value > 0) {
      // The percent cells divide one common space, so the most demanding one decides rather than
      // their sum. A 33% cell that needs 50 asks for (33 + 5000 - 1) / 33 = 152, of which 33% is
      // again 50. The test for a positive value above keeps zero out of the division.
      const int64_t need = PercentNeed(cell->widthSize.value, w);
      if (need > largestNeed) largestNeed = need;
    }
  }
  neededWidth = ZStmlClamp32(e + sum + largestNeed);
  return ZStmlClamp32(tallest + inset2);
}

// No row width is given, so nothing is shared out: each percent cell's own Width is converted back
// into the space it calls for.
int32_t ZStmlRow::Width(ZStmlContext& context) {
  const int32_t fixed = ComputeColumnWidths(context);
  int64_t largestNeed = 0;
  for (const auto& cell : cells) {
    if (cell->autosize || cell->widthSize.kind != ZStmlSize::kPercent || cell->widthSize.value <= 0) continue;
    const int64_t need = PercentNeed(cell->widthSize.value, cell->Width(context));
    if (need > largestNeed) largestNeed = need;
  }
  return ZStmlClamp32(fixed + largestNeed + 2 * int64_t{Inset(*context.drawer)} + Spaces());
}

int32_t ZStmlRow::Height(ZStmlContext& context) {
  if (heightSize.IsFixed()) return heightSize.Pixels(*context.drawer, true);
  int32_t tallest = 0;
  for (const auto& cell : cells) tallest = RowMax(tallest, cell->Height(context));
  return ZStmlClamp32(tallest + 2 * int64_t{Inset(*context.drawer)});
}

void ZStmlRow::Paint(ZStmlContext& context, ZRect rect, bool inverted) {
  ZDrawer& drawer = *context.drawer;
  const bool content = PaintBackground(context, rect, inverted, drawer.ScaleX(border), borderAlpha);
  const int32_t inset = Inset(drawer);
  const ZRect inner{ZStmlClamp32(int64_t{rect.left} + inset), ZStmlClamp32(int64_t{rect.top} + inset),
                    ZStmlClamp32(int64_t{rect.right} - inset), ZStmlClamp32(int64_t{rect.bottom} - inset)};
  const int32_t fixed = ComputeColumnWidths(context);
  // The widths are worked out again from the rectangle being painted, which may differ from the
  // width last laid out. The insets are already gone from inner and must not be subtracted twice.
  SharePercentCells(inner.Width64() - Spaces() - fixed);
  int64_t x = inner.left;
  for (const auto& cell : cells) {
    // The right edge is inclusive, hence the - 1: from x = 10, widths 100 and 50 with a space of 4
    // cover 10 to 109 and 114 to 163.
    cell->Paint(context, {ZStmlClamp32(x), inner.top, ZStmlClamp32(x + cell->widthInUse - 1), inner.bottom}, content);
    x += int64_t{cell->widthInUse} + cellSpaces;
  }
}
