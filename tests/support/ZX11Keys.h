// A key pressed and let go through XTest on a test's own connection, as a
// user taps it; the server has it when the call returns.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

inline void TapKeyX11(Display* display, KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(display, symbol);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

}  // namespace testsupport
