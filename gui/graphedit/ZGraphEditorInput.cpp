// The graph editor's mouse, wheel and keys. Every view change goes through
// the two zoom scroll bars, whose state is then copied into the zoom ends,
// so the bars' clamping and locks hold for the mouse as for their buttons.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZZoomScrollBar.h"

namespace {

using Event = ZControlEvent;

constexpr int32_t kCursorCross = 2;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorNorthSouth = 11;
constexpr int32_t kCursorWestEast = 12;

// Tests the three modifier bits together, so Alt with Ctrl or Shift fails, while other bits in the
// mask make no difference.
bool AltAlone(uint8_t m) { return (m & (Event::kAltKey | Event::kControlKey | Event::kShiftKey)) == Event::kAltKey; }

// The bar keeps its range and takes a new place and size, clamped.
void PlaceZoomer(ZZoomScrollBar& bar, double position, double visible) {
  bar.SetRange(bar.RangeMin, bar.RangeMax, position, visible, false);
}

}  // namespace

// Interpolates between the two zoom ends, so the result is a fraction of the whole range and not
// of the visible part. With the plot from 100 to 300 and a view of 0.2 to 0.6, x = 150 gives 0.2 +
// 50 * 0.4 / 200 = 0.3. It isn't clamped: a pointer outside the plot gives a value beyond the zoom
// ends.
double ZGraphEditor::FractionX(int32_t x) const {
  return XStart.Get() + (x - plot.left) * (XEnd.Get() - XStart.Get()) / (plot.right - plot.left);
}

// Counts from the plot's bottom, since pixel rows grow downwards and values upwards.
double ZGraphEditor::FractionY(int32_t y) const {
  return YStart.Get() + (plot.bottom - y) * (YEnd.Get() - YStart.Get()) / (plot.bottom - plot.top);
}

// In the left or bottom margin the axis beside the pointer is zoomed with force on, whatever mask
// and ViewFlags say. Elsewhere an axis needs both its mask bit (1 for X, 2 for Y) and its zoom
// flag. The left margin is tested first, so the corner below it belongs to Y.
void ZGraphEditor::ZoomAt(ZPoint p, int32_t mask, bool in) {
  const auto zoom = [in](ZZoomScrollBar& bar, double centre, bool force) {
    in ? bar.ZoomInAt(centre, false, force) : bar.ZoomOutAt(centre, false, force);
  };
  if (p.x < plot.left) {
    zoom(*zoomerY_, 1.0 - FractionY(p.y), true);
  } else if (p.y > plot.bottom) {
    zoom(*zoomerX_, FractionX(p.x), true);
  } else {
    if ((mask & 0x01) != 0 && (ViewFlags & kZoomX) != 0) zoom(*zoomerX_, FractionX(p.x), false);
    if ((mask & 0x02) != 0 && (ViewFlags & kZoomY) != 0) zoom(*zoomerY_, 1.0 - FractionY(p.y), false);
  }
  OnZoomerChanged(nullptr);
}

// The grab point stays under the pointer as far as the bars' clamping
// allows; zoomer Y runs top-down.
void ZGraphEditor::ScrollDrag(ZPoint p) {
  // Both fractions are read before either bar moves. If the grab was at 0.5 and the pointer now
  // reads 0.6, X moves by -0.1; Y takes the opposite sign because its bar runs the other way.
  const double gx = FractionX(p.x), gy = FractionY(p.y);
  if (DragX1 != gx) PlaceZoomer(*zoomerX_, zoomerX_->Position() + (DragX1 - gx), zoomerX_->Visible());
  if (DragY1 != gy) PlaceZoomer(*zoomerY_, zoomerY_->Position() + (gy - DragY1), zoomerY_->Visible());
  OnZoomerChanged(nullptr);
  // Taken again from the moved view. Where a bar was clamped the grab point slips to the pointer,
  // so dragging back takes effect at once.
  DragX1 = FractionX(p.x);
  DragY1 = FractionY(p.y);
}

// The zoom drags and double clicks; -1 when the event goes on.
int32_t ZGraphEditor::ZoomEvent(const ZControlEvent& event, ZPoint p) {
  const bool inside = plot.Contains(p.x, p.y);
  const uint8_t m = event.modifiers;
  switch (event.type) {
    case Event::kLeftDown:
      if ((m & Event::kAltKey) == 0 || (m & Event::kShiftKey) != 0 || !inside) return -1;
      // Both corners start on the same point, so a click without a move leaves an empty rectangle,
      // which the button's release ignores.
      DragX1 = DragX2 = FractionX(p.x);
      DragY1 = DragY2 = FractionY(p.y);
      ViewFlags |= (m & Event::kControlKey) != 0 ? kScrollDrag : kZoomRectDrag;
      Invalidate();
      return 1;
    case Event::kLeftUp: {
      Invalidate();
      // The end of a scroll drag still returns -1 below and travels on to the graphs; only a zoom
      // rectangle uses up the release.
      ViewFlags &= static_cast<uint8_t>(~kScrollDrag);
      if ((ViewFlags & kZoomRectDrag) == 0) return -1;
      ViewFlags &= static_cast<uint8_t>(~kZoomRectDrag);
      const double x1 = std::min(DragX1, DragX2), x2 = std::max(DragX1, DragX2);
      const double y1 = std::min(DragY1, DragY2), y2 = std::max(DragY1, DragY2);
      // A rectangle with hardly any extent in either direction changes nothing; this also keeps a
      // zero visible size away from the bars.
      if (x2 - x1 >= 1e-10 && y2 - y1 >= 1e-10) {
        PlaceZoomer(*zoomerX_, x1, x2 - x1);
        // Turns the bottom-up fractions into the bar's top-down place: y from 0.5 to 0.8 gives
        // position 0.2 and size 0.3.
        PlaceZoomer(*zoomerY_, 1.0 - y2, y2 - y1);
        OnZoomerChanged(nullptr);
      }
      return 1;
    }
    case Event::kLeftDoubleClick:
    case Event::kRightDoubleClick:
      if (!AltAlone(m) || !inside) return -1;
      event.type == Event::kLeftDoubleClick ? ZoomOutAt(p, 0x03) : ZoomInAt(p, 0x03);
      return 1;
    case Event::kMove:
      // Crosshair and readout follow the pointer, so a move needs a repaint even when no drag is
      // running and the event goes on.
      if ((DecorationFlags & (kReadout | kCrosshair)) != 0 || (CrosshairFlags & 0x01) != 0) Invalidate();
      if ((ViewFlags & kScrollDrag) != 0) {
        ScrollDrag(p);
        return 1;
      }
      if ((ViewFlags & kZoomRectDrag) != 0) {
        DragX2 = FractionX(p.x);
        DragY2 = FractionY(p.y);
        Invalidate();
        return 1;
      }
      return -1;
    default:
      return -1;
  }
}

int32_t ZGraphEditor::OnEvent(const ZControlEvent& event) {
  const ZPoint p = EventPoint(event);  // events carry window coordinates
  // Zoom gestures come before the graphs, so an Alt press in the plot starts a drag even over a
  // graph's point.
  if ((ViewFlags & (kZoomX | kZoomY)) != 0) {
    const int32_t r = ZoomEvent(event, p);
    if (r >= 0) return r;
  }
  if (!plot.IsEmpty()) {
    // Lowest index first, which is the graph painted last within its pass. The first one to accept
    // the event ends the search.
    for (size_t i = 0; i < graphs_.size(); ++i) {
      ZGraph* graph = graphs_[i];  // a graph's handler may not remove graphs
      if (graph->TakesEvents() && graph->OnEvent(*this, event)) return 1;
    }
  }
  const bool arrow = event.keyCode >= Event::kLeftKey && event.keyCode <= Event::kDownKey;
  if (event.type == Event::kWheel && (event.modifiers & Event::kAltKey) == 0) {
    const int32_t delta = event.value;
    // Whole notches count, and a smaller turn still gives one step: 240 gives 2, -30 gives -1.
    // Scrolling uses the number of steps, zooming only their sign.
    const int32_t steps = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
    if ((event.modifiers & Event::kShiftKey) != 0) {
      zoomerX_->Scroll(steps, true);
    } else if ((event.modifiers & Event::kControlKey) != 0) {
      zoomerY_->Scroll(steps, true);
    } else if (steps < 0) {
      ZoomOutAt(p, 0x03);
    } else {
      ZoomInAt(p, 0x03);
    }
    return 1;
  }
  // The release is used up like the press, so the base class doesn't see half of an arrow stroke.
  if (event.type == Event::kKeyUp && arrow) return 1;
  if (event.type == Event::kKeyDown && arrow) {
    const bool horizontal = event.keyCode == Event::kLeftKey || event.keyCode == Event::kRightKey;
    ZScrollBar* bar = (horizontal ? zoomerX_ : zoomerY_)->Bar();
    if (bar != nullptr) {
      const bool back = event.keyCode == Event::kLeftKey || event.keyCode == Event::kUpKey;
      // Added in 64 bits, so a position near the end of the 32-bit range can't overflow before
      // Clamp brings it back.
      const int64_t target = int64_t{bar->Position} + (back ? -int64_t{bar->Increase} : int64_t{bar->Increase});
      bar->SetPosition(bar->Clamp(target), true);
    }
    return 1;
  }
  return ZControl::OnEvent(event);
}

// A running drag decides first, so the cursor stays the same while the pointer crosses graphs or
// margins. Then come the graphs, where -1 means no wish, then the Alt gestures, and last the
// margins.
int32_t ZGraphEditor::GetCursorAt(ZPoint point) {
  if ((ViewFlags & kScrollDrag) != 0) return kCursorMove;
  if ((ViewFlags & kZoomRectDrag) != 0) return kCursorCross;
  for (size_t i = 0; i < graphs_.size(); ++i) {
    ZGraph* graph = graphs_[i];
    if (!graph->TakesEvents()) continue;
    const int32_t c = graph->GetCursorAt(*this, point);
    if (c != -1) return c;
  }
  const uint8_t m = GetKeyModifiers();
  if ((m & Event::kAltKey) != 0 && (m & Event::kShiftKey) == 0) {
    const bool ctrl = (m & Event::kControlKey) != 0;
    if ((ViewFlags & kZoomX) != 0) {
      if (ctrl) return kCursorMove;
      if ((ViewFlags & kZoomY) != 0) return kCursorCross;
    } else if ((ViewFlags & kZoomY) != 0 && ctrl) {
      return kCursorMove;
    }
  }
  if (point.x < plot.left) return kCursorNorthSouth;
  if (point.y > plot.bottom) return kCursorWestEast;
  return ZControl::GetCursorAt(point);
}
