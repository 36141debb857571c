// Cells of a table with a fixed number of columns ("grid"; "columns",
// "verticalfill"); rows are added as cells are filled. Each child's layout
// word holds its horizontal span (low 16 bits, "hspan") and vertical span
// (high 16 bits, "vspan"), cut to the columns and rows that remain. Column
// widths come from the cells, ratio columns share the free width; rows take
// the height they need or, with vertical fill, share the height by their
// ratios. The grid takes its rows from the top and hands back the area
// below them.
//
// Rows always lie one below the other: the block flow (rows side by side)
// and the same-spacing and minimal-widths-first options, which nothing in
// the system sets, are not offered.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/ZLayout.h"

class ZGridLayout : public ZLayout {
 public:
  ZGridLayout(ZControl& owner, int32_t columns);

  void ReadDescription(ZDataNode& node) override;
  void ReadChildDescription(ZControl& control, ZDataNode& node) override;
  // The base removal, then the first cell holding the control is emptied.
  void Remove(ZControl& control) override;
  // Into the cursor's cell (a control there leaves the layout), spans 1,
  // the cursor one cell on.
  void AddControl(ZControl& control) override;
  void SetSpan(ZControl& control, int32_t span, bool advance) override;
  ZRect Arrange(ZControl& owner, const ZRect& rect) override;
  void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) override;
  int32_t GetResizableDirections() override;

  // A row of empty cells; the cursor to its first column.
  void AddRow();
  // Leaves the cursor's cell empty.
  void SkipCell();

  int32_t Columns() const { return columns_; }
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  ZControl* Cell(int32_t row, int32_t column) const;
  int32_t RowHeight(int32_t row) const { return rows_[static_cast<size_t>(row)].height; }
  int32_t CursorRow() const { return cursorRow_; }
  int32_t CursorColumn() const { return cursorColumn_; }

  static int32_t HorizontalSpan(const ZControl& c);
  static int32_t VerticalSpan(const ZControl& c);
  static void SetVerticalSpan(ZControl& c, int32_t span);

  bool VerticalFill = false;

 private:
  struct Row {
    int32_t height = 0;
    bool onlyPlastic = false;
  };
  void Advance();
  ZControl* ShownCell(int32_t row, int32_t column) const;
  int32_t CutHorizontal(const ZControl& c, int32_t column) const;
  int32_t CutVertical(const ZControl& c, int32_t row) const;
  int32_t RowSpacing(const ZControl& owner) const;
  int32_t ColumnSpacing(const ZControl& owner) const;
  void PlasticRowHeights(const std::vector<int32_t>& widths);

  int32_t columns_;
  int32_t cursorRow_ = 0;
  int32_t cursorColumn_ = 0;
  std::vector<Row> rows_;
  std::vector<ZControl*> cells_;
};
