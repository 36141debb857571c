// Where the modal tests' user clicks a control of ours. Header only.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace modalhost {

// The middle of a control's rectangle, in root coordinates, once a user
// could click it: its window is mapped, the middle lies inside the window
// as the server has it, and two reads 40 ms apart agree. A window's layout
// can come after its mapping on a loaded machine, and a click at the
// rectangle from before it lands on what lies beneath: the editor, which
// the click then raises over the window. rectOf(window, rect) reads the
// control's X window and its inclusive rectangle in that window; false
// while no window of ours has it. The client's error handler must count,
// not end (the window may go between the reads).
template <typename RectOf>
bool ControlPoint(Display* client, RectOf rectOf, int& x, int& y) {
  uint64_t window = 0;
  int32_t rect[4] = {};
  if (!rectOf(&window, rect)) return false;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(client, static_cast<::Window>(window), &attributes) == 0 ||
      attributes.map_state != IsViewable)
    return false;
  const int mx = (rect[0] + rect[2]) / 2;
  const int my = (rect[1] + rect[3]) / 2;
  if (mx < 0 || my < 0 || mx >= attributes.width || my >= attributes.height) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  uint64_t again = 0;
  int32_t later[4] = {};
  if (!rectOf(&again, later) || again != window || !std::equal(rect, rect + 4, later)) return false;
  ::Window child = 0;
  return XTranslateCoordinates(client, static_cast<::Window>(window), DefaultRootWindow(client), mx, my, &x, &y,
                               &child) != 0;
}

}  // namespace modalhost
