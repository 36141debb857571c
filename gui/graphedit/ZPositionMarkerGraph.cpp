/*
 * Turns pointer events into values of the bound number: a left press in the plot claims the
 * pointer, its moves drag the line, and its release ends the drag. DragPointer is the whole drag
 * state, with -1 for none.
 */
#include "gui/graphedit/ZPositionMarkerGraph.h"

#include <algorithm>

#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace {

constexpr int32_t kPositionLineCursor = 12;

}  // namespace

ZPositionMarkerGraph::ZPositionMarkerGraph() {
  MarkerCount = 1;
  styleColorIndex = 2;
  alphaFactor = 0.9f;
}

bool ZPositionMarkerGraph::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  if (Position == nullptr) return false;
  auto* editor = dynamic_cast<ZGraphEditor*>(&view);
  const ZPoint m = editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
  const bool press = event.type == ZControlEvent::kLeftDown;
  if (event.type == ZControlEvent::kLeftUp && DragPointer >= 0 && event.touch == DragPointer) {
    DragPointer = -1;
    return true;
  }
  if (!press && !(event.type == ZControlEvent::kMove && DragPointer >= 0 && event.touch == DragPointer)) return false;
  const ZRect& p = view.plot;
  // Only a press must hit the plot; a drag may leave it.
  if (press && (m.x < p.left || m.x > p.right || m.y < p.top || m.y > p.bottom)) return false;
  // The pointer's place in the visible part of 0..1, kept inside it.
  const double xmin = view.zoomXStart != nullptr ? *view.zoomXStart : 0.0;
  const double xmax = view.zoomXEnd != nullptr ? *view.zoomXEnd : 1.0;
  // At least 1, so a one-column plot does not divide by zero. Zoomed to 0.25..0.75 and 200 wide, a
  // pointer 100 from the left gives 0.25 + 100 * 0.5 / 200 = 0.5.
  const double width = std::max(1, p.right - p.left);
  *Position = std::clamp(xmin + (m.x - p.left) * (xmax - xmin) / width, 0.0, 1.0);
  Bound = Position;
  if (press) DragPointer = event.touch;
  if (editor != nullptr) editor->Invalidate();
  ZPositionMarkerChange change{nullptr, this};
  Changed.ExecuteImmediately(&change);
  return true;
}

int32_t ZPositionMarkerGraph::GetCursorAt(ZGraphView& view, ZPoint point) {
  const ZRect& p = view.plot;
  const bool inside = point.x >= p.left && point.x <= p.right && point.y >= p.top && point.y <= p.bottom;
  return Position != nullptr && (inside || DragPointer >= 0) ? kPositionLineCursor : -1;
}
