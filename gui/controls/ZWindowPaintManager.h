// The paint manager of a top-level control: the window's dirty rectangles
// and the drawers its controls paint through. One per window, made with
// its platform window; it keeps no data of its own. Its operations, in
// their order:
//
//   OnControlArranged   the layout pass placed the control; nothing here
//   AddDirtyRect        a rectangle (control coordinates) into the
//                control's dirty rectangle (the bounding box; false when
//                it was inside already), and in window coordinates, cut to
//                the window, into the window's
//   PaintControl        the control painted through a control drawer at its
//                place and size, its clip the rectangle (control
//                coordinates) in window coordinates: a type 0 ("empty")
//                control is not painted; the style's background
//                (PaintBackground), and when it asks for it and the
//                control is not collapsed, the content (PaintContent). On
//                the window system's drawer of the window (the back
//                buffer's, or the OpenGL drawer's inside a frame), or the
//                drawer the paint dispatch hands in; false without one
//   CreateControlDrawer a control drawer without an inner drawer, for the
//                style queries of measuring and layout (its drawing slots
//                draw nothing); DeleteControlDrawer deletes it
//   ForgetControl       the control was hidden; ReleaseControl it released
//                its style or went: nothing is kept per control here
//
// A control drawer answers style queries from the control's style with its
// state flags; its size is the control's (collapsed-aware).
//
// User-interface thread, under the global GUI lock; dirty rectangles under
// the repaint lock.
#pragma once

#include <memory>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawer.h"

class ZControl;

class ZWindowPaintManager {
 public:
  void OnControlArranged(const ZControl& control) const { (void)control; }
  bool AddDirtyRect(ZControl& control, const ZRect& rect) const;
  bool PaintControl(ZControl& control, const ZRect& clip) const;
  bool PaintControl(ZControl& control, const ZRect& clip, ZDrawer& windowDrawer) const;
  std::unique_ptr<ZControlDrawer> CreateControlDrawer(const ZControl& control) const;
  void DeleteControlDrawer(const ZControl& control, std::unique_ptr<ZControlDrawer> drawer) const {
    (void)control;
    drawer.reset();
  }
  void ForgetControl(const ZControl& control) const { (void)control; }
  void ReleaseControl(const ZControl& control) const { (void)control; }
};
