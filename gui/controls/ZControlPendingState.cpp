// The least of the window and state operations the event routing calls,
// until the windows' own (showing, modal runs, sizes) replace them.
#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

ZControl* ZControl::GetModalWindow() const {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return nullptr;
  for (ZControl* w : gui->Windows)
    if (w->Modal && w->Module() == module_) return w;
  return nullptr;
}

void ZControl::SetVisible(bool visible) {
  if (Shown == visible) return;
  Shown = visible;
  if (!visible) MoveFocusOutOfSubtree();
  UpdateLayout();
}

void ZControl::EndModal(int32_t result) {
  ZWindows* gui = ZWindows::Instance();
  ZControl* w = window_;
  if (gui != nullptr && gui->WindowSystem() != nullptr) {
    gui->WindowSystem()->EndModal(*w, result);
  } else if (w->ModalResult == 0) {
    w->ModalResult = result;
  }
  w->Running = false;
}

void ZControl::BeginMoveResize(ZPoint point, uint8_t edges) {
  MoveResizeEdges = edges;
  MoveOrResizeInProgress = true;
  MoveResizeStartRect = ZRect{x_, y_, x_ + width_ - 1, y_ + height_ - 1};
  MoveResizeStartPoint = ZPoint{point.x + x_, point.y + y_};
  BuildCaptureChain();
}

void ZControl::ComputeMoveResizeRect(ZPoint point, ZPoint& origin, ZSize& size) {
  // The mouse on the screen against where the press was.
  const int32_t dx = point.x + x_ - MoveResizeStartPoint.x;
  const int32_t dy = point.y + y_ - MoveResizeStartPoint.y;
  const ZRect& r = MoveResizeStartRect;
  int32_t left = r.left;
  int32_t top = r.top;
  int32_t width = r.right - r.left + 1;
  int32_t height = r.bottom - r.top + 1;
  const int32_t minW = std::max(1, MinWindowWidth);
  const int32_t minH = std::max(1, MinWindowHeight);
  if ((MoveResizeEdges & kEdgeRight) != 0) width = std::max(minW, width + dx);
  if ((MoveResizeEdges & kEdgeLeft) != 0) {
    const int32_t w = std::max(minW, width - dx);
    left += width - w;
    width = w;
  }
  if ((MoveResizeEdges & kEdgeBottom) != 0) height = std::max(minH, height + dy);
  if ((MoveResizeEdges & kEdgeTop) != 0) {
    const int32_t h = std::max(minH, height - dy);
    top += height - h;
    height = h;
  }
  origin = ZPoint{left, top};
  size = ZSize{width, height};
}

void ZControl::ResizeTo(ZSize size) {
  SetBounds(x_, y_, size.cx, size.cy);
  if (window_->LayoutActive) MarkLayoutDirty();
}
