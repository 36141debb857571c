// A control tree built by hand (SetBounds, no layout pass) given what the
// layout pass would hand each control: its place in the window (the sum of
// the positions up the tree) and the whole of it visible. For the window
// system's cases that paint a fixed tree without laying it out.
#pragma once

#include "gui/controls/ZControl.h"

namespace testsupport {

inline void PlaceByHand(ZControl& control) {
  const ZRect place = control.RectInWindow();
  control.PositionInWindow = {place.left, place.top};
  const ZSize size = control.CurrentSize();
  control.VisibleRect = {0, 0, size.cx - 1, size.cy - 1};
  for (ZControl* child : control.Children()) PlaceByHand(*child);
}

}  // namespace testsupport
