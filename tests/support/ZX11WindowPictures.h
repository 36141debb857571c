// The X server's own view of a test's windows, read over a client
// connection other than the GUI's: the mapped top-level windows, the one
// that appeared since a list was taken, and a window's picture
// (XGetImage), alpha 255.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "graphics/ZBitmap.h"

namespace testsupport {

// The screen's mapped top-level windows, bottom first.
inline std::vector<::Window> MappedWindows(Display* display) {
  std::vector<::Window> out;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable && a.c_class == InputOutput)
      out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

// The top-most mapped window that is not among those, or 0.
inline ::Window NewWindow(Display* display, const std::vector<::Window>& before) {
  const std::vector<::Window> now = MappedWindows(display);
  for (auto w = now.rbegin(); w != now.rend(); ++w)
    if (std::find(before.begin(), before.end(), *w) == before.end()) return *w;
  return 0;
}

inline bool IsMapped(Display* display, ::Window window) {
  const std::vector<::Window> now = MappedWindows(display);
  return std::find(now.begin(), now.end(), window) != now.end();
}

inline ZBitmap CaptureWindow(Display* display, ::Window window) {
  XWindowAttributes a;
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

}  // namespace testsupport
