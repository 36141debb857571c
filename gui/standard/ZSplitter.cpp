#include "gui/standard/ZSplitter.h"


#include "core/ZException.h"

ZSplitter::ZSplitter(ZControl* parent, const ZString& name, bool framed) : ZControl(parent, name) {
  TabStop = false;
  PassCursorToParent = true;
  ShowHoverState = true;
  IncludeFreeChildrenInMinimalSize = false;
  ControlType = framed ? 3 : 1;
  if (!framed) UseParentHelp = true;
  HelpRoot = true;
}

void ZSplitter::SetGrid(int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) throw ZException(ZString("A splitter's grid needs a count of 0 or more."));
  cells_.resize(static_cast<size_t>(rows));
  for (std::vector<ZControl*>& row : cells_) row.resize(static_cast<size_t>(columns), nullptr);
  rows_.resize(static_cast<size_t>(rows));
  columns_.resize(static_cast<size_t>(columns));
  UpdateLayout();
}

void ZSplitter::SetCell(int32_t column, int32_t row, ZControl* control) {
  if (column < 0 || row < 0 || column >= Columns() || row >= Rows())
    throw ZException(ZString("Index out of range."));
  cells_[row][column] = control;
  if (control == nullptr) return;
  if (columns_[column].weight <= 1e-10) {
    columns_[column].weight = control->LayoutRatioX;
    columns_[column].changed = true;
  }
  if (rows_[row].weight <= 1e-10) {
    rows_[row].weight = control->LayoutRatioY;
    rows_[row].changed = true;
  }
}
