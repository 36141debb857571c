// Repainting: invalidated rectangles collected per control and per window
// under the repaint lock, flushed to the platform at the GUI tick, and the
// paint dispatch that hands the dirty parts down the tree and paints the
// controls, parents first, through the window's paint manager.
#include <algorithm>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

// One for every window: the dispatch takes it again at every level while
// its caller holds it.
ZCriticalSection& RepaintLock() {
  static ZCriticalSection lock;
  return lock;
}

bool Empty(const ZRect& r) { return r.right < r.left || r.bottom < r.top; }

ZRect Union(const ZRect& a, const ZRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

ZRect Moved(const ZRect& r, ZPoint by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// A window without a paint manager (none made into a platform window) has
// nothing that keeps its last frame: it paints whole.
bool RepaintsFully(const ZControl& window) { return window.FullWindowRepaint || window.PaintManager() == nullptr; }

// The manager keeps no data: a window without one paints through this.
const ZWindowPaintManager& ManagerOf(const ZControl& window) {
  static const ZWindowPaintManager none;
  return window.PaintManager() != nullptr ? *window.PaintManager() : none;
}

}  // namespace

ZRect ZControl::DirtyRect() const {
  ZLockRefGuard guard(RepaintLock());
  return dirty_;
}

ZRect ZControl::PaintRect() const {
  ZLockRefGuard guard(RepaintLock());
  return paintRect_;
}

ZRect ZControl::PlatformInvalidRect() const {
  ZLockRefGuard guard(RepaintLock());
  return platformInvalid_;
}

void ZControl::Invalidate() { InvalidateRect(VisibleRect); }

void ZControl::InvalidateRect(const ZRect& rect) {
  ZControl* window = window_;
  if (!window->LayoutActive || !window->HasPlatformWindow() || !IsDisplayed()) return;
  ZLockRefGuard guard(RepaintLock());
  if (RepaintsFully(*window)) {
    window->FlushPending = true;
    return;
  }
  const ZRect r = ZRect::Intersect(rect, VisibleRect);
  if (!AddDirtyRect(r)) return;
  const ZPoint place = PositionInWindow;
  const ZRect area{place.x + r.left, place.y + r.top, place.x + r.right + 1, place.y + r.bottom + 1};
  if (!window->FlushPending) {
    window->platformInvalid_ = area;
    window->FlushPending = true;
  } else if (Empty(window->platformInvalid_)) {
    window->platformInvalid_ = area;
  } else if (!Empty(area)) {
    window->platformInvalid_ = Union(window->platformInvalid_, area);
  }
}

bool ZControl::AddDirtyRect(const ZRect& rect) {
  ZControl* window = window_;
  if (Empty(rect) || RepaintsFully(*window)) return false;
  ZLockRefGuard guard(RepaintLock());
  return window->paintManager_->AddDirtyRect(*this, rect);
}

void ZControl::AddDirtyRectAll() {
  const ZSize size = CurrentSize();
  AddDirtyRect({0, 0, size.cx - 1, size.cy - 1});
}

void ZControl::FlushInvalidation() {
  ZLockRefGuard guard(RepaintLock());
  if (!FlushPending) return;
  FlushPending = false;
  ZWindowSystem* system = ZControlWindowSystem();
  if (RepaintsFully(*this)) {
    // The whole client area, its last row and column with it.
    const ZSize size = CurrentSize();
    if (system != nullptr) system->InvalidateRect(*this, {0, 0, size.cx - 1, size.cy - 1});
    return;
  }
  const ZRect area = platformInvalid_;
  platformInvalid_ = ZRect();
  if (system != nullptr && !Empty(area)) system->InvalidateRect(*this, {area.left, area.top, area.right - 1, area.bottom - 1});
}

void ZControl::PerformPaintDispatch(ZDrawer& drawer, const ZRect& area) {
  try {
    if (!RepaintsFully(*this)) DistributeDirtyRect(nullptr);
    PaintSubtree(drawer, area);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZControl::PerformPaintDispatch");
  }
}

void ZControl::DistributeDirtyRect(const ZRect* clip) {
  if (RepaintsFully(*window_)) return;
  ZLockRefGuard guard(RepaintLock());
  PaintPending = DirtyMarker;
  paintRect_ = dirty_;
  if (clip != nullptr) {
    PaintPending = true;
    paintRect_ = Empty(paintRect_) ? *clip : Union(paintRect_, *clip);
  }
  for (ZControl* child : children_) {
    const ZSize size = child->CurrentSize();
    if (!child->Shown || size.cx <= 0 || size.cy <= 0) {
      // Nothing of a hidden or size-less subtree is painted.
      child->DirtyMarker = false;
      child->PaintPending = false;
      child->dirty_ = ZRect();
      continue;
    }
    // The child's origin in this control, as the layout pass placed it.
    const ZPoint origin = child->OriginInParent();
    const ZRect area{origin.x, origin.y, origin.x + size.cx - 1, origin.y + size.cy - 1};
    const ZRect c = ZRect::Intersect(area, paintRect_);
    if (Empty(c) || !PaintPending) {
      child->DistributeDirtyRect(nullptr);
    } else {
      const ZRect inChild = Moved(c, {-origin.x, -origin.y});
      child->DistributeDirtyRect(&inChild);
    }
  }
  DirtyMarker = false;
  dirty_ = ZRect();
}

void ZControl::PaintSubtree(ZDrawer& drawer, const ZRect& area) {
  if (!IsDisplayed()) return;
  if (ZStyles* style = GetStyle()) style->UpdateContentInversion(this);
  NextPaintState = PaintState;
  const ZPoint place = PositionInWindow;
  // The platform paints the area: a control outside it keeps its pixels.
  ZRect r = ZRect::Intersect(VisibleRect, Moved(area, {-place.x, -place.y}));
  if (!RepaintsFully(*window_)) r = PaintPending ? ZRect::Intersect(r, PaintRect()) : ZRect();
  if (!Empty(r)) ManagerOf(*window_).PaintControl(*this, r, drawer);
  PaintState = NextPaintState;
  for (ZControl* child : children_) child->PaintSubtree(drawer, area);
}

void ZControl::UpdateWindowNow() {
  ZControl* window = window_;
  if (!window->LayoutActive || !window->HasPlatformWindow()) return;
  window->FlushInvalidation();
  if (ZWindowSystem* system = ZControlWindowSystem()) system->UpdateWindow(*window);
}

void ZControl::RepaintNow() {
  Invalidate();
  UpdateWindowNow();
}

bool ZControl::GetScreenShot(ZBitmap& bitmap) {
  ZWindows* gui = ZWindows::Instance();
  ZWindowSystem* system = ZControlWindowSystem();
  if (gui == nullptr || system == nullptr) return false;
  gui->BeginWaitCursor();
  bool taken = false;
  try {
    taken = system->GetScreenshot(*window_, bitmap);
  } catch (...) {
    gui->EndWaitCursor();
    throw;
  }
  gui->EndWaitCursor();
  return taken;
}
