#include "gui/standard/ZSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ZException.h"
#include "graphics/ZControlDrawer.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace splitter {

constexpr double kUnset = 1e-10;

ZHashedName Key(const char* pattern, int32_t index) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, index);
  return ZHashedName(ZString::FromCString(text));
}

// Where separator i's band starts: from the start, past every track up to
// i and the gaps between them.
int64_t BandStart(const std::vector<ZSplitter::Track>& tracks, int32_t start, int32_t gap, int32_t i) {
  int64_t at = start;
  for (int32_t k = 0; k < i; ++k) at += static_cast<int64_t>(tracks[static_cast<size_t>(k)].weight) + gap;
  return at + static_cast<int64_t>(tracks[static_cast<size_t>(i)].weight);
}

int32_t HitBand(const std::vector<ZSplitter::Track>& tracks, int32_t start, int32_t gap, int32_t p, int32_t& offset) {
  for (int32_t i = 0; i + 1 < static_cast<int32_t>(tracks.size()); ++i) {
    const int64_t band = BandStart(tracks, start, gap, i);
    if (p >= band && p < band + gap) {
      offset = static_cast<int32_t>(p - band);
      return i;
    }
  }
  return -1;
}

}  // namespace splitter

ZSplitter::ZSplitter(ZControl* parent, const ZString& name, bool framed) : ZControl(parent, name) {
  TabStop = false;
  PassCursorToParent = true;
  ShowHoverState = true;
  IncludeFreeChildrenInMinimalSize = false;
  ControlType = framed ? 3 : 1;
  if (!framed) UseParentHelp = true;
  HelpRoot = true;
}

ZSplitter::~ZSplitter() { ClearCells(); }

void ZSplitter::ResizeCellGrid(int32_t columns, int32_t rows, bool discard) {
  (void)discard;  // cells hold no more than a pointer: emptying is dropping
  if (columns == Columns() && rows == static_cast<int32_t>(cells_.size()) &&
      (cells_.empty() || static_cast<int32_t>(cells_[0].size()) == columns))
    return;
  cells_.resize(static_cast<size_t>(rows));
  for (std::vector<ZControl*>& row : cells_) row.resize(static_cast<size_t>(columns), nullptr);
}

void ZSplitter::ClearCells() {
  cells_.clear();
  columns_.clear();
  rows_.clear();
}

void ZSplitter::SetGrid(int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) throw ZException(ZString("A splitter's grid needs a count of 0 or more."));
  ResizeCellGrid(columns, rows, false);
  Track fresh;
  fresh.changed = true;
  rows_.resize(static_cast<size_t>(rows), fresh);
  columns_.resize(static_cast<size_t>(columns), fresh);
  UpdateLayout();
}

void ZSplitter::SetCell(int32_t column, int32_t row, ZControl* control) {
  if (column < 0 || row < 0 || column >= Columns() || row >= Rows())
    throw ZException(ZString("Index out of range."));
  cells_[row][column] = control;
  if (control == nullptr) return;
  if (columns_[column].weight <= splitter::kUnset) {
    columns_[column].weight = control->LayoutRatioX;
    columns_[column].changed = true;
  }
  if (rows_[row].weight <= splitter::kUnset) {
    rows_[row].weight = control->LayoutRatioY;
    rows_[row].changed = true;
  }
}

void ZSplitter::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  if (node.HasAttribute(ZHashedName("background"))) ControlType = node.GetAttribute().GetBool() ? 4 : 1;
  int32_t columns = 1, rows = 1;
  if (node.HasAttribute(ZHashedName("columns"))) columns = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("rows"))) rows = node.GetAttribute().GetInt32();
  SetGrid(std::max(columns, 0), std::max(rows, 0));
  if (columns < 1 || rows < 1) return;
  // The children the description made, dealt row by row.
  std::vector<ZControl*> children;
  for (ZControl* child : Children())
    if (child != nullptr) children.push_back(child);
  size_t next = 0;
  for (int32_t i = 0; i < rows && next < children.size(); ++i)
    for (int32_t j = 0; j < columns && next < children.size(); ++j) SetCell(j, i, children[next++]);
}

int32_t ZSplitter::ColumnGap() {
  ZStyles* style = GetStyle();
  return (style != nullptr ? style->GetMetric(kMetricVSplitterSize) : 0) + 2 * SeparatorWidth;
}

int32_t ZSplitter::RowGap() {
  ZStyles* style = GetStyle();
  return (style != nullptr ? style->GetMetric(kMetricHSplitterSize) : 0) + 2 * SeparatorWidth;
}

void ZSplitter::UpdateMinima() {
  std::vector<int32_t> widest(columns_.size(), 0), tallest(rows_.size(), 0);
  for (int32_t j = 0; j < Rows(); ++j)
    for (int32_t i = 0; i < Columns(); ++i) {
      ZControl* c = cells_[j][i];
      // An empty cell counts as 1 x 1.
      const int32_t w = c != nullptr ? c->GetDemandedLayoutWidth() : 1;
      const int32_t h = c != nullptr ? c->GetDemandedLayoutHeight() : 1;
      widest[static_cast<size_t>(i)] = std::max(widest[static_cast<size_t>(i)], w);
      tallest[static_cast<size_t>(j)] = std::max(tallest[static_cast<size_t>(j)], h);
    }
  for (size_t i = 0; i < columns_.size(); ++i) columns_[i].minimum = widest[i] + 1;
  for (size_t j = 0; j < rows_.size(); ++j) rows_[j].minimum = tallest[j] + 1;
}

void ZSplitter::FitTracks(std::vector<Track>& tracks, int64_t available) {
  if (available < 1 || tracks.empty()) return;
  int64_t fixed = 0;
  double weights = 0.0;
  for (Track& t : tracks) {
    if (t.weight < t.minimum) {
      t.weight = t.minimum;
      t.changed = true;
    }
    if (!t.stretchable) {
      t.weight = t.minimum;
      fixed += std::max(t.minimum, 1);
    } else {
      weights += std::max(t.weight, 1.0);
    }
  }
  const double room = static_cast<double>(std::max<int64_t>(available - fixed, 0));
  if (weights < 1.0) {
    int64_t left = available;
    for (size_t k = 0; k < tracks.size(); ++k) {
      const int64_t share = left / static_cast<int64_t>(tracks.size() - k);
      tracks[k].weight = static_cast<double>(share);
      tracks[k].changed = true;
      left -= share;
    }
  } else if (weights != room) {
    for (Track& t : tracks)
      if (t.stretchable) t.weight = std::max(1.0, std::min(room, t.weight * room / weights));
  }
  // Tracks above their minimum pay for those below it, when they can.
  int64_t surplus = 0, deficit = 0;
  for (const Track& t : tracks) {
    const auto d = static_cast<int64_t>(t.weight - t.minimum);
    if (d > 0) surplus += d;
    if (d < 0) deficit -= d;
  }
  if (deficit < 1 || surplus < deficit) return;
  double open = static_cast<double>(deficit);
  for (Track& t : tracks) {
    if (t.weight < t.minimum) {
      t.weight = t.minimum;
      t.changed = true;
    } else if (t.stretchable && t.weight > t.minimum) {
      const double give = std::min(t.weight - t.minimum, open);
      t.weight -= give;
      open -= give;
    }
  }
}

void ZSplitter::GetContentSize(int32_t& width, int32_t& height) {
  UpdateMinima();
  int64_t w = 0, h = 0;
  for (const Track& t : columns_) w += t.minimum;
  for (const Track& t : rows_) h += t.minimum;
  if (!columns_.empty()) w += int64_t{Columns() - 1} * ColumnGap();
  if (!rows_.empty()) h += int64_t{Rows() - 1} * RowGap();
  width = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(width, w), 0, kUnbounded));
  height = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(height, h), 0, kUnbounded));
}

void ZSplitter::GetResizableDirections(int32_t& bits) {
  bits = 0;
  for (const auto& row : cells_)
    for (ZControl* c : row) {
      if (c == nullptr || !c->Shown) continue;
      if (c->LayoutRatioX > 0) bits |= 1;
      if (c->LayoutRatioY > 0) bits |= 2;
    }
}

void ZSplitter::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  UpdateMinima();
  const ZRect inner = InnerRect;
  const int32_t columnGap = ColumnGap();
  const int32_t rowGap = RowGap();
  FitTracks(columns_, int64_t{inner.right} - inner.left + 1 - int64_t{std::max(Columns() - 1, 0)} * columnGap);
  FitTracks(rows_, int64_t{inner.bottom} - inner.top + 1 - int64_t{std::max(Rows() - 1, 0)} * rowGap);
  int64_t top = inner.top;
  for (int32_t j = 0; j < Rows(); ++j) {
    const auto bottom = static_cast<int64_t>(static_cast<double>(top) - 1 + rows_[static_cast<size_t>(j)].weight);
    int64_t left = inner.left;
    for (int32_t i = 0; i < Columns(); ++i) {
      const auto right = static_cast<int64_t>(static_cast<double>(left) - 1 + columns_[static_cast<size_t>(i)].weight);
      if (ZControl* c = cells_[j][i])
        c->SetLayoutRect(ZRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                               static_cast<int32_t>(bottom)});
      left = right + columnGap + 1;
    }
    top = bottom + rowGap + 1;
  }
}

void ZSplitter::HitTestSeparator(int32_t x, int32_t y, bool remember, int32_t& column, int32_t& row) {
  column = -1;
  row = -1;
  if (!InnerRect.Contains(x, y)) return;
  int32_t offset = 0;
  column = splitter::HitBand(columns_, InnerRect.left, ColumnGap(), x, offset);
  if (column >= 0 && remember) DragOffsetX = offset;
  row = splitter::HitBand(rows_, InnerRect.top, RowGap(), y, offset);
  if (row >= 0 && remember) DragOffsetY = offset;
}

void ZSplitter::PaintContent(ZControlDrawer& drawer) {
  ZStyles* style = GetStyle();
  if (style == nullptr) return;
  const ZRect inner = InnerRect;
  const int32_t columnGap = ColumnGap();
  const int32_t rowGap = RowGap();
  const int32_t m = SeparatorWidth;
  for (int32_t i = 0; i + 1 < Columns(); ++i) {
    const auto band = static_cast<int32_t>(splitter::BandStart(columns_, inner.left, columnGap, i));
    style->PaintSplitter(this, drawer, ZRect{band + m, inner.top, band + columnGap - m - 1, inner.bottom}, 2,
                         i == DraggedColumn);
  }
  for (int32_t j = 0; j + 1 < Rows(); ++j) {
    const auto band = static_cast<int32_t>(splitter::BandStart(rows_, inner.top, rowGap, j));
    style->PaintSplitter(this, drawer, ZRect{inner.left, band + m, inner.right, band + rowGap - m - 1}, 1,
                         j == DraggedRow);
  }
}

void ZSplitter::Drag(std::vector<Track>& tracks, int32_t a, int64_t wanted) {
  Track& first = tracks[static_cast<size_t>(a)];
  Track& second = tracks[static_cast<size_t>(a) + 1];
  const auto total = static_cast<int64_t>(first.weight + second.weight);
  const int64_t width = std::max<int64_t>(first.minimum, std::min<int64_t>(total - second.minimum, wanted));
  first.weight = static_cast<double>(width);
  second.weight = static_cast<double>(total - width);
  first.changed = true;
  second.changed = true;
}

int32_t ZSplitter::OnEvent(const ZControlEvent& event) {
  const ZPoint p = EventPoint(event);
  switch (event.type) {
    case ZControlEvent::kLeftDown: {
      int32_t column = -1, row = -1;
      HitTestSeparator(p.x, p.y, true, column, row);
      if (column < 0 && row < 0) return 1;
      DraggedColumn = column;
      DraggedRow = row;
      DragState = 1;
      Invalidate();
      return 1;
    }
    case ZControlEvent::kLeftUp:
      DraggedColumn = -1;
      DraggedRow = -1;
      DragState = 0;
      Invalidate();
      return 1;
    case ZControlEvent::kMove: {
      if (DragState == 0 || (event.modifiers & ZControlEvent::kLeftButton) == 0) return 1;
      const auto before = [](const std::vector<Track>& tracks, int32_t a, int32_t gap) {
        int64_t sum = 0;
        for (int32_t k = 0; k < a; ++k) sum += gap + static_cast<int64_t>(tracks[static_cast<size_t>(k)].weight);
        return sum;
      };
      if (DraggedColumn >= 0 && DraggedColumn + 1 < Columns())
        Drag(columns_, DraggedColumn,
             int64_t{p.x} - InnerRect.left - DragOffsetX - before(columns_, DraggedColumn, ColumnGap()));
      if (DraggedRow >= 0 && DraggedRow + 1 < Rows())
        Drag(rows_, DraggedRow, int64_t{p.y} - InnerRect.top - DragOffsetY - before(rows_, DraggedRow, RowGap()));
      if (DraggedColumn < 0 && DraggedRow < 0) return 1;
      if (IsWindow()) {
        PerformLayout();
      } else {
        Invalidate();
        MarkLayoutDirty();
      }
      return 1;
    }
    default: return ZControl::OnEvent(event);
  }
}

int32_t ZSplitter::GetCursorAt(ZPoint point) {
  int32_t column = DraggedColumn, row = DraggedRow;
  if (DragState == 0) HitTestSeparator(point.x, point.y, false, column, row);
  if (column >= 0 && row >= 0) return 10;
  if (column >= 0) return 12;
  if (row >= 0) return 11;
  return ZControl::GetCursorAt(point);
}

bool ZSplitter::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  for (int32_t i = 0; i < Rows(); ++i)
    node.SetAttribute(splitter::Key("row%d", i), ZVariant(rows_[static_cast<size_t>(i)].weight));
  for (int32_t j = 0; j < Columns(); ++j)
    node.SetAttribute(splitter::Key("columns%d", j), ZVariant(columns_[static_cast<size_t>(j)].weight));
  return true;
}

void ZSplitter::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  const auto load = [&node](const char* pattern, std::vector<Track>& tracks) {
    for (int32_t i = 0; i < static_cast<int32_t>(tracks.size()); ++i) {
      Track& t = tracks[static_cast<size_t>(i)];
      const ZHashedName key = splitter::Key(pattern, i);
      if (node.HasAttribute(key)) {
        const double size = node.GetAttribute().GetDouble();
        // From a per-user file: kept to what a screen can show.
        t.weight = std::isfinite(size) ? std::clamp(size, 0.0, kLargestLoadedSize) : 0.0;
      }
      t.changed = true;
    }
  };
  load("row%d", rows_);
  load("columns%d", columns_);
}
