/*
 * Collects what has to be repainted and paints controls through drawers placed at their position
 * in the window. AddDirtyRect grows the control's own dirty rectangle first and the window's
 * second. PaintControl wraps the window's drawer in a control drawer that lives for the one call,
 * gives it the control's style and state, and runs the background before the content.
 * CreateControlDrawer fills in the same style context with no drawer behind it. The dirty
 * rectangles live in the controls, so the manager holds no state.
 */
#include "gui/controls/ZWindowPaintManager.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"

namespace {

void FillStyleContext(ZControlDrawer& drawer, const ZControl& control) {
  drawer.control = &control;
  drawer.stateFlags = control.GetStyleState();
  drawer.style = control.GetStyle();
}

bool Inside(const ZRect& r, const ZRect& outer) {
  return !outer.IsEmpty() && r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
         r.bottom <= outer.bottom;
}

// The bounding box, an empty side taking the other.
ZRect Union(const ZRect& a, const ZRect& b) {
  // An empty side must not take part in the minimum and maximum: joining {0,0,0,0} with
  // {50,50,60,60} would otherwise give {0,0,60,60} and repaint far too much.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

bool ZWindowPaintManager::AddDirtyRect(ZControl& control, const ZRect& rect) const {
  // A rectangle already covered ends here without a look at the window's dirty rectangle, which
  // was given that area when the control's grew.
  if (Inside(rect, control.dirty_)) return false;
  control.dirty_ = Union(control.dirty_, rect);
  control.DirtyMarker = true;
  const ZPoint place = control.PositionInWindow;
  ZControl& window = *control.Window();
  // Example: a control at (100, 50) with the rectangle {0,0,20,10} marks {100,50,120,60} in the
  // window.
  const ZRect inWindow{rect.left + place.x, rect.top + place.y, rect.right + place.x, rect.bottom + place.y};
  const ZRect w = ZRect::Intersect(inWindow, window.VisibleRect);
  // Still true, because the result speaks of the control's rectangle, which did grow.
  if (Inside(w, window.dirty_)) return true;
  window.dirty_ = Union(window.dirty_, w);
  window.DirtyMarker = true;
  return true;
}

std::unique_ptr<ZControlDrawer> ZWindowPaintManager::CreateControlDrawer(const ZControl& control) const {
  auto drawer = std::make_unique<ZControlDrawer>();
  FillStyleContext(*drawer, control);
  return drawer;
}

bool ZWindowPaintManager::PaintControl(ZControl& control, const ZRect& clip) const {
  ZWindowSystem* system = ZControlWindowSystem();
  ZDrawer* window = system != nullptr ? system->GetWindowDrawer(*control.Window()) : nullptr;
  return window != nullptr && PaintControl(control, clip, *window);
}

bool ZWindowPaintManager::PaintControl(ZControl& control, const ZRect& clip, ZDrawer& windowDrawer) const {
  if (control.ControlType == 0) return true;
  const ZSize size = control.CurrentSize();
  ZControlDrawer drawer(&windowDrawer, control.PositionInWindow);
  drawer.overrideWidth = size.cx;
  drawer.overrideHeight = size.cy;
  FillStyleContext(drawer, control);
  // The offset drawer moves the clip onto the window's drawer.
  drawer.SetClipRect(clip);
  if (!control.PaintBackground(drawer) || control.IsCollapsed()) return true;
  // Item painters (list rows, tabs, menu bar items) change the look for
  // their captions and go back to the control's own look from the saved
  // flag; the control keeps its own look after painting.
  const bool look = control.IsLookInverted();
  control.InversionFlags = static_cast<uint8_t>(look ? control.InversionFlags | ZControl::kSavedLookInvertedFlag
                                                     : control.InversionFlags & ~ZControl::kSavedLookInvertedFlag);
  control.PaintContent(drawer);
  control.SetLookInverted(look);
  return true;
}
