// Real input for the X11 window tests: a client connection's XTest events
// reach the window system's loop before the test goes on.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>

#include "gui/windows/ZX11WindowSystem.h"

namespace testsupport {

// Everything the server did for the client so far reaches the loop. A
// pump may end early on a run of due GUI timers (a loaded machine), so it
// goes on until no event waits.
inline void DrainX11(Display* client, ZX11WindowSystem& system) {
  XSync(client, False);
  XSync(system.Display(), False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    system.ProcessPendingMessages();
  } while (XPending(system.Display()) > 0 && std::chrono::steady_clock::now() < deadline);
}

inline void MoveMouseX11(Display* client, ZX11WindowSystem& system, int x, int y) {
  XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
  DrainX11(client, system);
}

}  // namespace testsupport
