// What the test host and its tests look for among the X server's top-level
// windows, from one definition: the host's own window by its name, and the
// plug-in's windows on the screen (viewable top-level windows of its window
// class, "ZWindow" and its window system's address: its menus and dialogs;
// its editor lies inside the host's window). Xlib only; header only.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

namespace zvst3host {

// The name of the host's window in editor mode.
inline constexpr const char* kHostWindowName = "vst3host editor";

// The top-level window of that name, or 0.
inline ::Window FindTopLevelWindow(Display* display, const char* name) {
  ::Window root = 0, parent = 0, found = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

inline int32_t PluginWindowsShown(Display* display) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
  int32_t shown = 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    XClassHint hint{};
    if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable) continue;
    if (XGetClassHint(display, children[i], &hint) == 0) continue;
    if (hint.res_name != nullptr && std::strncmp(hint.res_name, "ZWindow", 7) == 0) ++shown;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  }
  if (children != nullptr) XFree(children);
  return shown;
}

}  // namespace zvst3host
