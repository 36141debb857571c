// Real input for the X11 window tests: a client connection's XTest events
// reach the window system's loop before the test goes on.
#pragma once

// Before Xlib, whose macros would rename names of the events.
#include "core/ZEvent.h"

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

// The server's events, then the deferred events they posted and those
// that these post in turn (a forwarded notice is posted again: a tick of
// the framework later), as the ticks of a few frames would run them.
inline void DrainX11AndEvents(Display* client, ZX11WindowSystem& system) {
  DrainX11(client, system);
  for (int round = 0; round < 8 && ZGlobalPendingEvents().Count() > 0; ++round) {
    ZGlobalPendingEvents().ExecuteAll();
    DrainX11(client, system);
  }
}

inline void MoveMouseX11(Display* client, ZX11WindowSystem& system, int x, int y) {
  XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
  DrainX11(client, system);
}

}  // namespace testsupport
