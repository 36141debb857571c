// The splitter container (element "splitter"): a grid of cells whose
// columns and rows share the room, separated by bars the user drags.
//
//   SetGrid      the cell table becomes columns x rows (cells kept where
//                they stay inside, new ones empty); the column and row
//                tracks are cut or grown, new ones with size 0, changed,
//                minimum 1, stretchable
//   SetCell      stores the control (null empties the cell); an unset
//                column size (at most 1e-10) becomes the control's
//                horizontal layout ratio and is marked changed, likewise
//                the row's with the vertical ratio; a size already set
//                stays
//   fitting      every layout raises the tracks to their minima (the
//                largest cell minimum + 1) and scales the stretchable ones
//                into the room left, then lets tracks above their minimum
//                pay for those below it when they can
//   dragging     a left press on a separator band (bar + margin on each
//                side) drags it; the two tracks beside it keep their sum,
//                neither below its minimum
//   state        "row{0}" (row heights) and "columns{0}" (column widths) as
//                doubles. Sizes come from a per-user file: loaded ones are
//                kept to 0..65535 pixels and every sum is formed in 64 bits,
//                so no file can overflow the fitting
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/ZControl.h"

class ZSplitter : public ZControl {
 public:
  struct Track {
    double weight = 0.0;  // the size in pixels (a weight until fitted); 0 while unset
    bool changed = false;
    int32_t minimum = 1;
    bool stretchable = true;
  };
  // The largest track size a state file may give.
  static constexpr double kLargestLoadedSize = 65535.0;

  explicit ZSplitter(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"), bool framed = false);
  ~ZSplitter() override;

  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override;
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  void SetGrid(int32_t columns, int32_t rows);
  void SetCell(int32_t column, int32_t row, ZControl* control);
  void ResizeCellGrid(int32_t columns, int32_t rows, bool discard);
  void ClearCells();
  // The column and the row separator under a point (control coordinates),
  // -1 each when none; remember keeps the grab offsets.
  void HitTestSeparator(int32_t x, int32_t y, bool remember, int32_t& column, int32_t& row);
  // Fits one direction's tracks to the available length.
  static void FitTracks(std::vector<Track>& tracks, int64_t available);

  int32_t Columns() const { return static_cast<int32_t>(columns_.size()); }
  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }
  ZControl* Cell(int32_t column, int32_t row) const { return cells_[row][column]; }
  const Track& ColumnTrack(int32_t column) const { return columns_[column]; }
  const Track& RowTrack(int32_t row) const { return rows_[row]; }
  Track& EditColumnTrack(int32_t column) { return columns_[column]; }
  Track& EditRowTrack(int32_t row) { return rows_[row]; }
  void SetColumnWeight(int32_t column, double weight) { columns_[column].weight = weight, columns_[column].changed = true; }
  void SetRowWeight(int32_t row, double weight) { rows_[row].weight = weight, rows_[row].changed = true; }
  // The gap a separator takes between two columns and between two rows.
  int32_t ColumnGap();
  int32_t RowGap();

  // The dragged column and row separator (-1: none), the grab offsets, the
  // margin kept clear beside every bar and the drag state.
  int32_t DraggedColumn = -1;
  int32_t DraggedRow = -1;
  int32_t DragOffsetX = 0;
  int32_t DragOffsetY = 0;
  int32_t SeparatorWidth = 2;
  uint8_t DragState = 0;

 private:
  // Each track's minimum from its cells' controls.
  void UpdateMinima();
  void Drag(std::vector<Track>& tracks, int32_t index, int64_t wanted);

  // Rows of cells.
  std::vector<std::vector<ZControl*>> cells_;
  std::vector<Track> columns_;
  std::vector<Track> rows_;
};
