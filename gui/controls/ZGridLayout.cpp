/*
 * Lays controls out in rows and a set number of columns. The cells form one flat array, row after
 * row, and a cursor names the cell that the next AddControl fills; spans read afterwards move that
 * cursor on. Measure finds row heights and column widths and adds the space needed to the
 * accumulators. Arrange works the widths out again for the real rectangle and places the controls.
 * It starts from the row heights and plastic flags left in the rows by the previous pass, so
 * Measure is expected to run first.
 */
#include "gui/controls/ZGridLayout.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

// A negative column count becomes 0, which leaves a row without cells.
ZGridLayout::ZGridLayout(ZControl& owner, int32_t columns) : ZLayout(owner), columns_(std::max(0, columns)) {
  AddRow();
  cursorRow_ = 0;
  cursorColumn_ = 0;
}

// The layout word packs two signed 16-bit spans, horizontal in the low half and vertical in the
// high half: 0x00020003 is 3 columns by 2 rows.
int32_t ZGridLayout::HorizontalSpan(const ZControl& c) { return static_cast<int16_t>(c.LayoutWord & 0xffff); }
int32_t ZGridLayout::VerticalSpan(const ZControl& c) {
  return static_cast<int16_t>(static_cast<uint32_t>(c.LayoutWord) >> 16);
}
void ZGridLayout::SetVerticalSpan(ZControl& c, int32_t span) {
  c.LayoutWord = static_cast<int32_t>((static_cast<uint32_t>(c.LayoutWord) & 0xffffu) |
                                      (static_cast<uint32_t>(static_cast<uint16_t>(span)) << 16));
}

// Rows and cells grow together, so that the cell array stays at rows times columns and the index
// row * columns + column holds.
void ZGridLayout::AddRow() {
  rows_.push_back(Row{});
  cells_.resize(cells_.size() + static_cast<size_t>(columns_), nullptr);
  cursorRow_ = RowCount() - 1;
  cursorColumn_ = 0;
}

// The cursor may end one row below the last. That row is created when AddControl or SkipCell next
// needs it, so a full last row leaves no empty one behind.
void ZGridLayout::Advance() {
  if (++cursorColumn_ >= columns_) {
    cursorColumn_ = 0;
    ++cursorRow_;
  }
}

void ZGridLayout::SkipCell() {
  if (cursorRow_ >= RowCount()) AddRow();
  Advance();
}

ZControl* ZGridLayout::Cell(int32_t row, int32_t column) const {
  // Computed in 64 bits so that the product cannot overflow before the range check; a place
  // outside the grid gives null.
  const int64_t i = int64_t{row} * columns_ + column;
  if (row < 0 || column < 0 || column >= columns_ || i >= static_cast<int64_t>(cells_.size())) return nullptr;
  return cells_[static_cast<size_t>(i)];
}

// Hidden controls keep their cell but count as empty in both layout passes.
ZControl* ZGridLayout::ShownCell(int32_t row, int32_t column) const {
  ZControl* c = Cell(row, column);
  return c != nullptr && c->Shown ? c : nullptr;
}

// Cuts a span at the right edge: 4 columns wanted from column 2 of 4 become 2. Zero and negative
// spans pass through, which is why Arrange raises the result to 1.
int32_t ZGridLayout::CutHorizontal(const ZControl& c, int32_t column) const {
  return std::min(HorizontalSpan(c), columns_ - column);
}

int32_t ZGridLayout::CutVertical(const ZControl& c, int32_t row) const {
  return std::min(VerticalSpan(c), RowCount() - row);
}

void ZGridLayout::AddControl(ZControl& control) {
  if (cursorRow_ >= RowCount()) AddRow();
  const int64_t i = int64_t{cursorRow_} * columns_ + cursorColumn_;
  if (columns_ > 0 && i < static_cast<int64_t>(cells_.size())) {
    // A control already in the cell leaves the layout before its place is taken over.
    if (ZControl* old = cells_[static_cast<size_t>(i)]) Remove(*old);
    cells_[static_cast<size_t>(i)] = &control;
  }
  Add(control);
  control.LayoutWord = 0;
  // No advance here, because the single Advance below already steps past this cell.
  SetSpan(control, 1, false);
  SetVerticalSpan(control, 1);
  Advance();
}

void ZGridLayout::SetSpan(ZControl& control, int32_t span, bool advance) {
  control.LayoutWord = static_cast<int32_t>((static_cast<uint32_t>(control.LayoutWord) & 0xffff0000u) |
                                            static_cast<uint16_t>(span));
  if (!advance) return;
  // Starts at 1 because AddControl has passed the first cell: a span of 3 skips two more, creating
  // rows where needed.
  for (int32_t k = 1; k < span; ++k) SkipCell();
}

void ZGridLayout::Remove(ZControl& control) {
  ZLayout::Remove(control);
  const auto it = std::find(cells_.begin(), cells_.end(), &control);
  // The slot is emptied rather than erased, so the other controls keep their rows and columns.
  if (it != cells_.end()) *it = nullptr;
}

void ZGridLayout::ReadDescription(ZDataNode& node) {
  ZLayout::ReadDescription(node);
  if (node.HasAttribute(ZHashedName("columns"))) {
    // Every cell empties; the children stay in the layout's list and the
    // cursor where it is.
    columns_ = std::max(0, node.GetAttribute().GetInt32());
    cells_.assign(rows_.size() * static_cast<size_t>(columns_), nullptr);
  }
  if (node.HasAttribute(ZHashedName("verticalfill"))) VerticalFill = node.GetAttribute().GetBool();
}

// "hspan" moves the shared cursor, so this has to follow the AddControl of the same control before
// another one is added.
void ZGridLayout::ReadChildDescription(ZControl& control, ZDataNode& node) {
  if (node.HasAttribute(ZHashedName("hspan"))) SetSpan(control, node.GetAttribute().GetInt32(), true);
  if (node.HasAttribute(ZHashedName("vspan"))) SetVerticalSpan(control, node.GetAttribute().GetInt32());
}

int32_t ZGridLayout::RowSpacing(const ZControl& owner) const {
  if (children_.empty()) return 0;
  ZStyles* style = owner.GetStyle();
  return std::max(0, (style != nullptr ? style->GetMetric(4) : 0) + LayoutSpace);
}

int32_t ZGridLayout::ColumnSpacing(const ZControl& owner) const {
  if (children_.empty()) return 0;
  ZStyles* style = owner.GetStyle();
  return std::max(0, (style != nullptr ? style->GetMetric(5) : 0) + LayoutSpace);
}

// Gives rows that hold nothing but plastic controls the height these need at the given column
// widths. It therefore runs after the widths are final; a flagged row without such controls gets
// 0.
void ZGridLayout::PlasticRowHeights(const std::vector<int32_t>& widths) {
  for (int32_t row = 0; row < RowCount(); ++row) {
    Row& r = rows_[static_cast<size_t>(row)];
    if (!r.onlyPlastic) continue;
    int32_t h = 0;
    for (int32_t col = 0; col < columns_; ++col) {
      ZControl* c = ShownCell(row, col);
      if (c != nullptr && c->Plastic && VerticalSpan(*c) <= 1)
        h = std::max(h, c->PlasticHeightForWidth(widths[static_cast<size_t>(col)]));
    }
    r.height = h;
  }
}

// Works in stages that build on each other: row heights, widths from single cells, widths from
// spans, ratios, then plastic rows and the totals.
void ZGridLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  const int32_t rows = RowCount();
  if (columns_ <= 0) {
    for (Row& r : rows_) r = Row{0, true};
    return;
  }
  for (int32_t row = 0; row < rows; ++row) {
    Row& r = rows_[static_cast<size_t>(row)];
    // The flag starts true, so an empty row also stays out of the width stages.
    r = Row{0, true};
    for (int32_t col = 0; col < columns_; ++col) {
      ZControl* c = ShownCell(row, col);
      // A control over several rows does not set the height of its first row.
      if (c == nullptr || VerticalSpan(*c) > 1) continue;
      r.height = std::max(r.height, measure.height(*c));
      if (!c->Plastic) r.onlyPlastic = false;
    }
  }
  const size_t n = static_cast<size_t>(columns_);
  std::vector<int32_t> width(n, 0), ratio(n, 0);
  std::vector<bool> used(n, false);
  int32_t smallest = 0, largest = 0, count = 0;
  for (int32_t col = 0; col < columns_; ++col) {
    for (int32_t row = 0; row < rows; ++row) {
      if (rows_[static_cast<size_t>(row)].onlyPlastic) continue;
      ZControl* c = ShownCell(row, col);
      if (c == nullptr) continue;
      used[static_cast<size_t>(col)] = true;
      const int32_t span = CutHorizontal(*c, col);
      smallest = count == 0 ? span : std::min(smallest, span);
      largest = count == 0 ? span : std::max(largest, span);
      ++count;
      if (span > 1) continue;
      int32_t& w = width[static_cast<size_t>(col)];
      if (c->Plastic) {
        // Needs the row height from the stage above, as a plastic control's width follows from it.
        w = std::max(w, c->PlasticWidthForHeight(rows_[static_cast<size_t>(row)].height));
      } else {
        w = std::max(w, measure.width(*c));
        ratio[static_cast<size_t>(col)] = std::max(ratio[static_cast<size_t>(col)], c->LayoutRatioX);
      }
    }
  }
  // Without a shown control outside the plastic rows the accumulators stay untouched.
  if (count == 0) return;
  // Narrow spans go first, so that wider ones see columns that are already widened.
  for (int32_t k = std::max(2, smallest); k <= largest; ++k) {
    for (int32_t col = 0; col < columns_; ++col) {
      for (int32_t row = 0; row < rows; ++row) {
        if (rows_[static_cast<size_t>(row)].onlyPlastic) continue;
        ZControl* c = ShownCell(row, col);
        if (c == nullptr || CutHorizontal(*c, col) != k) continue;
        const int32_t need = measure.width(*c);
        int32_t upToRatio = 0, sum = 0, ratioSum = 0, fixedWidths = 0;
        bool reached = false;
        for (int32_t j = col; j < col + k; ++j) {
          const size_t u = static_cast<size_t>(j);
          sum += width[u];
          if (!reached) upToRatio += width[u];
          if (ratio[u] > 0) {
            reached = true;
            ratioSum += ratio[u];
          } else {
            fixedWidths += width[u];
          }
        }
        if (ratioSum > 0) {
          if (need <= upToRatio) continue;
          // The need beyond the fixed columns is shared by ratio: 200 needed with 50 fixed and
          // ratios 1 and 2 gives at least 50 and 100.
          const int64_t share = int64_t{need} - fixedWidths;
          for (int32_t j = col; j < col + k; ++j) {
            const size_t u = static_cast<size_t>(j);
            if (ratio[u] > 0) width[u] = std::max(width[u], static_cast<int32_t>(share * ratio[u] / ratioSum));
          }
        } else if (need > sum) {
          // With no widths to share in proportion to, the first column takes the whole need and
          // the control's ratio.
          if (sum == 0) {
            width[static_cast<size_t>(col)] = need;
            ratio[static_cast<size_t>(col)] = std::max(ratio[static_cast<size_t>(col)], c->LayoutRatioX);
            continue;
          }
          int64_t excess = need - sum;
          int64_t rest = sum;
          for (int32_t j = col; j < col + k && rest > 0; ++j) {
            const size_t u = static_cast<size_t>(j);
            const int32_t old = width[u];
            // Dividing by what is left hands out the excess without a rounding loss: 30 more over
            // widths 30 and 60 gives 10, then 20.
            const int64_t give = excess * old / rest;
            width[u] = static_cast<int32_t>(old + give);
            excess -= give;
            rest -= old;
          }
        }
      }
    }
  }
  int64_t q = 0;
  for (int32_t r : ratio) q += r;
  if (q > 0) {
    // The smallest total at which no ratio column falls below its width: widths 50 and 30 with
    // ratios 1 and 2 need 150, so they become 50 and 100.
    int64_t d = 0;
    for (size_t u = 0; u < n; ++u)
      if (ratio[u] > 0) d = std::max(d, int64_t{width[u]} * q / ratio[u]);
    for (size_t u = 0; u < n; ++u)
      if (ratio[u] > 0) width[u] = static_cast<int32_t>(d * ratio[u] / q);
  }
  PlasticRowHeights(width);
  const int32_t cs = ColumnSpacing(owner);
  const int32_t rs = RowSpacing(owner);
  int32_t usedCount = 0;
  int32_t wt = 0;
  for (size_t u = 0; u < n; ++u) {
    usedCount += used[u] ? 1 : 0;
    wt += width[u];
  }
  wt += (usedCount - 1) * cs;
  int32_t rowsHeight = 0;
  for (const Row& r : rows_)
    if (r.height >= 1) rowsHeight += r.height + rs;
  // One spacing below the last row is part of the height, even when no row has a height.
  const int32_t ht = std::max(0, rowsHeight - rs) + rs;
  acc.consumedY += ht;
  acc.restY -= ht;
  // Taken before restY is raised to 0: an overdraft of 3 with a spacing of 4 gives a slack of 3,
  // one of 10 gives 4.
  acc.slackTop = std::max(0, std::min(rs, -acc.restY));
  acc.slackLeft = acc.slackRight = 0;
  acc.restY = std::max(acc.restY, 0);
  acc.restX = std::max(acc.restX, wt);
}

ZRect ZGridLayout::Arrange(ZControl& owner, const ZRect& r) {
  const int32_t rows = RowCount();
  if (rows < 1 || columns_ <= 0) return r;
  const size_t n = static_cast<size_t>(columns_);
  const int32_t cs = ColumnSpacing(owner);
  const int32_t rs = RowSpacing(owner);
  std::vector<int32_t> width(n, 0), ratio(n, 0), count(n, 0);
  // Column pass over rows not flagged by the previous measure or arrange.
  for (int32_t col = 0; col < columns_; ++col) {
    for (int32_t row = 0; row < rows; ++row) {
      // The row pass below resets these flags, so the column pass has to come first.
      if (rows_[static_cast<size_t>(row)].onlyPlastic) continue;
      ZControl* c = ShownCell(row, col);
      if (c == nullptr) continue;
      const int32_t span = CutHorizontal(*c, col);
      const size_t u = static_cast<size_t>(col);
      if (span <= 1) {
        if (c->Plastic) {
          width[u] = std::max(width[u], c->PlasticWidthForHeight(rows_[static_cast<size_t>(row)].height));
        } else if (c->LayoutRatioX == 0) {
          width[u] = std::max(width[u], c->ShownWidth() + 2 * c->EffectiveLayoutBorder.cx);
        } else {
          ratio[u] = std::max(ratio[u], c->LayoutRatioX);
        }
      }
      // Spanned columns are counted too, so a column without a control of its own still gets its
      // width and spacing.
      for (int32_t j = col; j < col + std::max(1, span) && j < columns_; ++j) ++count[static_cast<size_t>(j)];
    }
  }
  // Spanning cells, in every row.
  for (int32_t col = 0; col < columns_; ++col) {
    for (int32_t row = 0; row < rows; ++row) {
      ZControl* c = ShownCell(row, col);
      if (c == nullptr) continue;
      const int32_t k = CutHorizontal(*c, col);
      if (k < 2) continue;
      const int32_t need =
          c->Plastic ? c->PlasticWidthForHeight(rows_[static_cast<size_t>(row)].height) : c->MinimalWidth;
      int32_t sum = 0, ratioSum = 0, ratioMax = 0, fixedWidths = 0;
      for (int32_t j = col; j < col + k; ++j) {
        const size_t u = static_cast<size_t>(j);
        sum += width[u];
        ratioSum += ratio[u];
        ratioMax = std::max(ratioMax, ratio[u]);
        if (ratio[u] == 0) fixedWidths += width[u];
      }
      // A ratio above those of the spanned columns goes to the first of them.
      if (c->LayoutRatioX > ratioMax) {
        ratio[static_cast<size_t>(col)] = c->LayoutRatioX;
      } else if (c->LayoutRatioX == 0 && need > sum) {
        if (ratioMax > 0) {
          const int64_t share = int64_t{need} - fixedWidths;
          for (int32_t j = col; j < col + k; ++j) {
            const size_t u = static_cast<size_t>(j);
            if (ratio[u] > 0) width[u] = std::max(width[u], static_cast<int32_t>(share * ratio[u] / ratioSum));
          }
        } else {
          const int32_t excess = need - sum;
          // The excess is split evenly and the first column takes the remainder: 11 over 3 columns
          // gives 5, 3 and 3.
          for (int32_t j = col + 1; j < col + k; ++j) width[static_cast<size_t>(j)] += excess / k;
          width[static_cast<size_t>(col)] += excess - (k - 1) * (excess / k);
        }
      }
    }
  }
  // Row pass.
  std::vector<int32_t> rowRatio(static_cast<size_t>(rows), 0);
  for (int32_t row = 0; row < rows; ++row) {
    Row& rw = rows_[static_cast<size_t>(row)];
    rw = Row{0, true};
    for (int32_t col = 0; col < columns_; ++col) {
      ZControl* c = ShownCell(row, col);
      if (c == nullptr || VerticalSpan(*c) > 1) continue;
      rw.height = std::max(rw.height, c->ShownHeight() + 2 * c->EffectiveLayoutBorder.cy);
      rowRatio[static_cast<size_t>(row)] = std::max(rowRatio[static_cast<size_t>(row)], c->LayoutRatioY);
      if (!c->Plastic) rw.onlyPlastic = false;
    }
  }
  if (VerticalFill) {
    // Rows without a ratio keep their height and the others share the rest: 200 high with spacing
    // 5, a fixed row of 40 and ratios 1 and 2 leaves 150, split into 50 and 100.
    int32_t h = r.Height();
    int32_t counted = 0;
    int32_t ratioLeft = 0;
    for (int32_t row = 0; row < rows; ++row) {
      const int32_t q = rowRatio[static_cast<size_t>(row)];
      if (q > 0) {
        ++counted;
        ratioLeft += q;
      } else if (rows_[static_cast<size_t>(row)].height > 0) {
        ++counted;
        h -= rows_[static_cast<size_t>(row)].height;
      }
    }
    h -= (counted - 1) * rs;
    for (int32_t row = 0; row < rows && ratioLeft > 0; ++row) {
      const int32_t q = rowRatio[static_cast<size_t>(row)];
      if (q <= 0) continue;
      const int32_t share = static_cast<int32_t>(int64_t{h} * q / ratioLeft);
      rows_[static_cast<size_t>(row)].height = share;
      h -= share;
      // Height and ratio shrink together, so the last ratio row receives exactly what remains.
      ratioLeft -= q;
    }
  }
  int32_t usedCount = 0;
  int64_t available = r.Width();
  int32_t ratioLeft = 0;
  for (size_t u = 0; u < n; ++u) {
    usedCount += count[u] > 0 ? 1 : 0;
    if (ratio[u] == 0) available -= width[u];
    ratioLeft += ratio[u];
  }
  available -= int64_t{std::max(1, usedCount) - 1} * cs;
  for (size_t u = 0; u < n && ratioLeft > 0; ++u) {
    if (ratio[u] == 0) continue;
    const int64_t share = available * ratio[u] / ratioLeft;
    // A column wider than its share keeps its width, which leaves less for the columns after it.
    width[u] = std::max<int32_t>(width[u], static_cast<int32_t>(share));
    available -= width[u];
    ratioLeft -= ratio[u];
  }
  PlasticRowHeights(width);
  // Column edges: edge[c + 1] is the left edge of column c + 1.
  std::vector<int32_t> edge(n + 1, r.left);
  // An unused column adds neither width nor spacing, so the next one starts at the same edge.
  for (size_t u = 0; u < n; ++u) edge[u + 1] = edge[u] + (count[u] > 0 ? width[u] + cs : 0);
  int32_t y = r.top;
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t height = rows_[static_cast<size_t>(row)].height;
    // A row without height takes no spacing, and the controls that start in it get no rectangle
    // here.
    if (height <= 0) continue;
    for (int32_t col = 0; col < columns_; ++col) {
      ZControl* c = ShownCell(row, col);
      if (c == nullptr) continue;
      const int32_t hs = std::max(1, CutHorizontal(*c, col));
      const int32_t vs = std::max(1, CutVertical(*c, row));
      int32_t spanned = 0;
      for (int32_t j = row; j < row + vs; ++j) spanned += rows_[static_cast<size_t>(j)].height;
      // Edges are inclusive: a column at 10 with width 50 and spacing 4 puts the next edge at 64,
      // so the control spans 10 to 59. Spans include the spacing between their cells.
      c->SetLayoutRect({edge[static_cast<size_t>(col)], y, edge[static_cast<size_t>(col + hs)] - cs - 1,
                        y + spanned + (vs - 1) * rs - 1});
    }
    y += height + rs;
  }
  // What is left begins below the last row and its spacing.
  return {r.left, y, r.right, r.bottom};
}

// A control's own directions count where the grid can pass the size on: bit 0 needs a horizontal
// ratio, bit 1 a vertical ratio together with VerticalFill.
int32_t ZGridLayout::GetResizableDirections() {
  int32_t out = 0;
  for (ZControl* c : cells_) {
    if (c == nullptr || !c->Shown) continue;
    int32_t bits = 0;
    c->GetResizableDirections(bits);
    if (c->LayoutRatioX > 0) out |= bits & 0x01;
    if (VerticalFill && c->LayoutRatioY > 0) out |= bits & 0x02;
  }
  return out;
}
