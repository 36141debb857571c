// Where the modal tests' user clicks a control of ours. Header only.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>

namespace modalhost {

// The middle of a control's rectangle, in root coordinates, once a user
// could click it: its window shows its last change (settled: the module
// has taken every event the server sent it, a configure among them, and
// painted the window since), the control's place is the same before and
// after, the window is mapped and the middle lies inside it as the server
// has it. A window's layout can come after its mapping on a loaded
// machine, and a click at the rectangle from before it lands on what lies
// beneath: the editor, which the click then raises over the window.
// rectOf(window, rect) reads the control's X window and its inclusive
// rectangle in that window, false while no window of ours has it;
// settled(window) asks the module whether the window is settled. The
// client's error handler must count, not end (the window may go between
// the reads).
template <typename RectOf, typename Settled>
bool ControlPoint(Display* client, RectOf rectOf, Settled settled, int& x, int& y) {
  uint64_t window = 0;
  int32_t rect[4] = {};
  if (!rectOf(&window, rect) || !settled(window)) return false;
  uint64_t again = 0;
  int32_t later[4] = {};
  if (!rectOf(&again, later) || again != window || !std::equal(rect, rect + 4, later)) return false;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(client, static_cast<::Window>(window), &attributes) == 0 ||
      attributes.map_state != IsViewable)
    return false;
  const int mx = (rect[0] + rect[2]) / 2;
  const int my = (rect[1] + rect[3]) / 2;
  if (mx < 0 || my < 0 || mx >= attributes.width || my >= attributes.height) return false;
  ::Window child = 0;
  return XTranslateCoordinates(client, static_cast<::Window>(window), DefaultRootWindow(client), mx, my, &x, &y,
                               &child) != 0;
}

}  // namespace modalhost
