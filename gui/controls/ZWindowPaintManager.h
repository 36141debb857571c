// The paint manager of a top-level control: the drawers its controls get
// outside the window's paint dispatch.
//
//   CreateControlDrawer  a control drawer without an inner drawer, for the
//                style queries of measuring and layout (its drawing slots
//                draw nothing)
//   PaintControl a control painted at once on its window's drawer (the
//                window system's GetWindowDrawer: the back buffer's, or the
//                OpenGL drawer's inside a frame) through a control drawer
//                at the control's place and size; clip in the control's
//                coordinates. False when the window has no drawer (no
//                platform window).
//
// A control drawer answers style queries from the control's style with its
// state flags. The control's Paint gets the drawer and its own rectangle
// (0, 0, width - 1, height - 1) in the drawer's coordinates.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <memory>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawer.h"

class ZControl;

class ZWindowPaintManager {
 public:
  std::unique_ptr<ZControlDrawer> CreateControlDrawer(const ZControl& control) const;
  bool PaintControl(ZControl& control, const ZRect& clip) const;
  // Told when a control is hidden; nothing is kept per control here.
  void ForgetControl(const ZControl& control) const { (void)control; }
};
