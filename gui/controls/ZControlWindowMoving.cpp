// Framework windows draw their own frame, so they move and resize
// themselves: a left press nobody took starts a resize at a border or a
// move of the body, the window's preview follows the mouse and ends on the
// release. And the operations of the caption's buttons.
#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

int32_t ZControl::OnWindowMouseDown(ZControlEvent& event) {
  if (event.type != ZControlEvent::kLeftDown || !IsWindow()) return 0;
  const ZPoint p{event.x, event.y};
  if (!IsCollapsed() && (ResizableHorizontally || ResizableVertically)) {
    if (const uint8_t edges = HitTestResizeBorder(p); edges != 0) {
      BeginMoveResize(p, edges);
      return 1;
    }
  }
  if (!IsMovableByBody()) return 0;
  if (DragAreaByStyle) {
    ZStyles* style = GetStyle();
    if (style == nullptr || !style->IsInCaption(this, p)) return 0;
  }
  ClearCapturePathUp();
  BeginMove(p);
  return 1;
}

uint8_t ZControl::HitTestResizeBorder(ZPoint point) {
  if (IsCollapsed() || (!ResizableHorizontally && !ResizableVertically) || IsMaximized()) return 0;
  const int32_t w = Width();
  const int32_t h = Height();
  const int32_t dx = std::min(point.x, w - point.x);
  const int32_t dy = std::min(point.y, h - point.y);
  ZStyles* style = GetStyle();
  const int32_t b = style != nullptr ? style->ScaleX(ResizeBorderWidth) : ResizeBorderWidth;
  // Four border widths near a corner, one elsewhere.
  const int32_t m = dx > 4 * b || dy > 4 * b ? b : 4 * b;
  uint8_t edges = 0;
  // A hosted window's host places its left and top edges.
  if (ResizableHorizontally) {
    if (point.x > w - m)
      edges |= kEdgeRight;
    else if (point.x < m && !Hosted)
      edges |= kEdgeLeft;
  }
  if (ResizableVertically) {
    if (point.y > h - m)
      edges |= kEdgeBottom;
    else if (point.y < m && !Hosted)
      edges |= kEdgeTop;
  }
  if (edges != 0 && FindChildAt(point, true) != nullptr) return 0;
  return edges;
}

void ZControl::BeginMove(ZPoint point) {
  if (IsMaximized()) return;
  ZWindowSystem* system = ZControlWindowSystem();
  if (HasPlatformWindow() && system != nullptr) {
    const ZRect r = system->GetWindowRect(*this);
    if (!r.IsEmpty()) WindowPosition = {r.left, r.top};
  }
  GrabPoint = point;
  MoveTracking = true;
  MoveOrResizeInProgress = true;
  BuildCaptureChain();
}

bool ZControl::TrackMoveResize(ZPoint point) {
  if (MoveTracking) {
    const ZPoint screen = GetScreenCursorPos();
    WindowPosition = {screen.x - GrabPoint.x, screen.y - GrabPoint.y};
    ZWindowSystem* system = ZControlWindowSystem();
    if (HasPlatformWindow() && system != nullptr) system->SetWindowPosition(*this, WindowPosition);
    return true;
  }
  if (MoveResizeEdges == 0) return false;
  ComputeMoveResizeRect(point);
  ZSize size{ProposedRect.width, ProposedRect.height};
  AdjustMoveResizeSize(size);
  ProposedRect.width = size.cx;
  ProposedRect.height = size.cy;
  if (Hosted) {
    // The host places a hosted window.
    SetSize(size.cx, size.cy);
    return true;
  }
  WindowPosition = {ProposedRect.x, ProposedRect.y};
  ResizeTo(size.cx, size.cy);
  ApplyWindowRect();
  return true;
}

bool ZControl::EndMoveResize(ZPoint point) {
  if (MoveTracking) {
    MoveTracking = false;
    MoveOrResizeInProgress = false;
    ClearCapturePathUp();
    return true;
  }
  if (MoveResizeEdges == 0) return false;
  TrackMoveResize(point);
  Invalidate();
  ZWindowSystem* system = ZControlWindowSystem();
  if (LayoutActive && HasPlatformWindow() && system != nullptr) {
    FlushInvalidation();
    system->UpdateWindow(*this);
  }
  MoveResizeEdges = 0;
  MoveOrResizeInProgress = false;
  ClearCapturePathUp();
  return true;
}

bool ZControl::CanMaximize(bool both) const {
  if (IsCollapsed()) return false;
  return both ? ResizableHorizontally && ResizableVertically : ResizableHorizontally || ResizableVertically;
}

void ZControl::ToggleMaximize() {
  if (IsMaximized())
    Restore();
  else
    Maximize();
}

void ZControl::MinimizeWindow() {
  ZWindowSystem* system = ZControlWindowSystem();
  ZControl* w = window_;
  if (!w->HasPlatformWindow() || system == nullptr) return;
  // Nothing when the window, or an owner that the run would minimise, is
  // hosted: the host owns those.
  for (ZControl* c = w; c != nullptr; c = c->Running ? c->OwnerOfWindow : nullptr)
    if (c->Hosted) return;
  for (ZControl* c = w; c != nullptr; c = c->Running ? c->OwnerOfWindow : nullptr) {
    if (c->HasPlatformWindow()) {
      system->SetMouseCapture(*c, false);
      system->MinimizeWindow(*c);
    }
  }
  w->MoveResizeEdges = 0;
  w->MoveTracking = false;
}

void ZControl::ToggleCollapsed() { SetCollapsed(!IsCollapsed()); }

void ZControl::SetCaptionCheckItem(ZControl& button, bool switched) {
  constexpr int32_t kIdentifierTag = ('C' << 24) | ('C' << 16) | ('B' << 8) | 'I';
  const int32_t entry = button.PlatformData.Find(kIdentifierTag);
  if (entry < 0) return;
  const int64_t identifier = button.PlatformData.At(entry).value;
  for (ZCaptionButton* item : CaptionButtons) {
    if (item == nullptr || !item->Toggle || item->Identifier != identifier) continue;
    item->PressedSet = true;
    if (item->Pressed != switched) item->Pressed = switched;
    ZControlNotice notice{nullptr, &button, 0};
    item->Changed.ExecuteImmediately(&notice);
    return;
  }
}

void ZControl::CloseFromCaption() {
  ZControl* w = window_;
  if (w->CanClose()) w->CloseWindow();
}

void ZControl::OnCaptionTextRightClicked(ZControlNotice* notice) {
  if (notice == nullptr) return;
  // Where the window's inner rectangle reaches the caption (a window not
  // laid out yet takes its whole rectangle), its own click is posted too.
  const ZPoint o = EventOriginInWindow();
  if (EventInnerRect().Contains(notice->x - o.x, notice->y - o.y)) return;
  ZControlNotice own{nullptr, this, 0, nullptr, notice->x, notice->y};
  RightClicked.ExecuteImmediately(&own);
}
