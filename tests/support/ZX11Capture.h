// An X window as the server shows it, read over a test's own connection
// (not the GUI's): its picture with its children's, and its children; and
// the close a window manager's title bar sends it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"

namespace testsupport {

inline ZBitmap CaptureX11Window(Display* display, ::Window window) {
  XWindowAttributes a{};
  XGetWindowAttributes(display, window, &a);
  ZBitmap picture(a.width, a.height);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      picture.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
  XDestroyImage(image);
  return picture;
}

inline std::vector<::Window> X11Children(Display* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<::Window> out;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) out.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return out;
}

// WM_DELETE_WINDOW, as a window manager's close button asks for it.
inline void SendX11Close(Display* display, ::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

}  // namespace testsupport
