// A host's window for a plug-in's editor, as a test host opens one on its
// own client connection: placed on the root window at the point with the
// size given, override-redirect (no window manager moves or decorates it),
// mapped and synchronised with the server before the call returns.
#pragma once

#include <X11/Xlib.h>

namespace testsupport {

inline ::Window OpenHostWindow(Display* client, int x, int y, unsigned width, unsigned height) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const ::Window window = XCreateWindow(client, DefaultRootWindow(client), x, y, width, height, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(client, window);
  XSync(client, False);
  return window;
}

}  // namespace testsupport
