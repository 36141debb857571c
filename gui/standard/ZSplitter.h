// The splitter container (element "splitter"): a grid of cells whose
// columns and rows share the room by weights. Here its construction, the
// grid and the cells; dragging its separators, painting and keeping their
// places come with the splitter's reader and events.
//
//   SetGrid      the cell table becomes columns x rows (cells kept where
//                they stay inside, new ones empty); the column and row
//                records are cut or grown, new ones unset (weight 0)
//   SetCell      stores the control (null empties the cell); an unset
//                column weight (at most 1e-10) becomes the control's
//                horizontal layout ratio and is marked changed, likewise
//                the row's with the vertical ratio; a weight already set
//                stays
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/ZControl.h"

class ZSplitter : public ZControl {
 public:
  struct Track {
    double weight = 0.0;  // 0 while unset
    bool changed = false;
  };

  explicit ZSplitter(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"), bool framed = false);

  void SetGrid(int32_t columns, int32_t rows);
  void SetCell(int32_t column, int32_t row, ZControl* control);

  int32_t Columns() const { return static_cast<int32_t>(columns_.size()); }
  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }
  ZControl* Cell(int32_t column, int32_t row) const { return cells_[row][column]; }
  const Track& ColumnTrack(int32_t column) const { return columns_[column]; }
  const Track& RowTrack(int32_t row) const { return rows_[row]; }
  void SetColumnWeight(int32_t column, double weight) { columns_[column] = {weight, true}; }
  void SetRowWeight(int32_t row, double weight) { rows_[row] = {weight, true}; }

  // The dragged column and row (-1: none), the drag offsets, the width of a
  // separator and the drag state.
  int32_t DraggedColumn = -1;
  int32_t DraggedRow = -1;
  int32_t DragOffsetX = 0;
  int32_t DragOffsetY = 0;
  int32_t SeparatorWidth = 2;
  uint8_t DragState = 0;

 private:
  // Rows of cells.
  std::vector<std::vector<ZControl*>> cells_;
  std::vector<Track> columns_;
  std::vector<Track> rows_;
};
