// A small X client for scripts that drive a real host on a private display:
// it finds top-level and embedded windows by their WM_CLASS, captures a
// window's picture as PNG, sends pointer input through XTest and compares
// two PNGs channel by channel. Nothing here knows the plug-in; a script
// asks what a user would see and do.
//
//   xwinshot list                         every mapped window: id, class, place
//   xwinshot find <class> [<wait-s>]      the first mapped window whose class
//                                         or instance name is <class> (a prefix
//                                         when it ends in '*'), waiting up to
//                                         <wait-s> seconds (default 0)
//   xwinshot gone <class> [<wait-s>]      waits until no such window is mapped
//   xwinshot close <window>               asks the window's top level to close
//                                         (WM_DELETE_WINDOW, a title bar's X;
//                                         under a window manager the
//                                         application's window in its frame)
//   xwinshot place <window>               x y width height on the screen
//   xwinshot move <window> <x> <y>        its top level moved there
//   xwinshot top <window>                 its top level's id and class (the
//                                         application's, in a manager's frame)
//   xwinshot shot <window> <out.png>      the window's picture (with its children)
//   xwinshot click <x> <y> [<count> [<button>]]
//                                         clicks at a screen point (button 1,
//                                         the left, unless given)
//   xwinshot drag <x> <y> <dx> <dy> <steps>
//   xwinshot key <keysym-name> [<modifier-keysym>]
//   xwinshot point <x> <y>                the pointer moved to a screen point
//   xwinshot keydown <keysym-name>        a key pressed and held (Ctrl held
//   xwinshot keyup <keysym-name>          over a click), and let go
//   xwinshot focus <window>               the keyboard focus given to the
//                                         window (as a window manager gives it
//                                         to the window clicked)
//   xwinshot focused                      the window with the keyboard focus:
//                                         id and class (none: "0x0")
//   xwinshot compare <a.png> <b.png> [<tolerance> [<marks.png> [<x,y,w,h>...]]]
//                                         exit 0 when every channel of every
//                                         pixel is within tolerance (default 2),
//                                         leaving out the rectangles given
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top down
};

bool WritePng(const std::string& path, const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.width);
  image.height = static_cast<png_uint_32>(p.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, p.rgb.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  p.width = static_cast<int32_t>(image.width);
  p.height = static_cast<int32_t>(image.height);
  p.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) != 0;
}

// Windows that vanish while we look (a host closing a dialog) raise
// BadWindow; such a window is simply not there.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string ClassOf(Display* d, Window w) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint) == 0) return "";
  std::string text = std::string(hint.res_name != nullptr ? hint.res_name : "") + "/" +
                     (hint.res_class != nullptr ? hint.res_class : "");
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return text;
}

bool IsMapped(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable;
}

// Depth first, parents before children, in stacking order.
void Walk(Display* d, Window w, std::vector<Window>& out) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return;
  for (unsigned i = 0; i < count; ++i) {
    out.push_back(children[i]);
    Walk(d, children[i], out);
  }
  if (children != nullptr) XFree(children);
}

bool Place(Display* d, Window w, int& x, int& y, int& width, int& height) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) == 0) return false;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  width = a.width;
  height = a.height;
  return true;
}

bool NameMatches(const std::string& name, const std::string& wanted) {
  if (!wanted.empty() && wanted.back() == '*') return name.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
  return name == wanted;
}

Window Find(Display* d, const std::string& wanted) {
  std::vector<Window> all;
  Walk(d, DefaultRootWindow(d), all);
  for (Window w : all) {
    const std::string c = ClassOf(d, w);
    const size_t slash = c.find('/');
    if (slash == std::string::npos || !IsMapped(d, w)) continue;
    if (NameMatches(c.substr(0, slash), wanted) || NameMatches(c.substr(slash + 1), wanted)) return w;
  }
  return 0;
}

// Waits until the window's presence is `present`, at most `seconds`.
Window Await(Display* d, const std::string& wanted, double seconds, bool present) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  Window w = Find(d, wanted);
  while ((w != 0) != present && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    w = Find(d, wanted);
  }
  return w;
}

// The window's ancestor just below the root: what a window manager frames.
Window TopLevel(Display* d, Window w) {
  for (;;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

// The application's top-level window that holds the window: under a
// window manager the one of its frame's windows that has WM_STATE (the
// frame itself is the manager's, and takes no message); without one the
// ancestor just below the root.
Window ClientTopLevel(Display* d, Window w) {
  const Atom state = XInternAtom(d, "WM_STATE", True);
  const Window top = TopLevel(d, w);
  for (Window at = w; state != None && at != 0;) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const bool has = XGetWindowProperty(d, at, state, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                                        &value) == Success &&
                     type != None;
    if (value != nullptr) XFree(value);
    if (has) return at;
    if (at == top) break;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, at, &root, &parent, &children, &n) == 0) break;
    if (children != nullptr) XFree(children);
    at = parent;
  }
  return top;
}

bool Close(Display* d, Window w) {
  const Window top = ClientTopLevel(d, w);
  if (top == 0) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = top;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, top, False, NoEventMask, &e);
  XSync(d, False);
  return true;
}

// The screen's picture of the window's rectangle: the window and whatever
// the host embedded in it, as shown (no compositor under Xvfb).
bool Shoot(Display* d, Window w, Picture& p) {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  if (!Place(d, w, x, y, width, height)) return false;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  p.width = width;
  p.height = height;
  p.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const unsigned long px = XGetPixel(image, col, row);
      uint8_t* out = &p.rgb[(static_cast<size_t>(row) * width + col) * 3];
      out[0] = static_cast<uint8_t>(px >> 16);
      out[1] = static_cast<uint8_t>(px >> 8);
      out[2] = static_cast<uint8_t>(px);
    }
  }
  XDestroyImage(image);
  return true;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Move(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// With `marks`, the differing pixels are written there in red over a dimmed
// copy of the first picture, for a reviewer. Pixels inside `skipped` are
// not compared (what shows live data, such as a level meter).
int Compare(const char* a, const char* b, int tolerance, const char* marks, const std::vector<Rect>& skipped) {
  Picture pa;
  Picture pb;
  if (!ReadPng(a, pa) || !ReadPng(b, pb)) return std::fprintf(stderr, "cannot read %s or %s\n", a, b), 2;
  if (pa.width != pb.width || pa.height != pb.height) {
    std::printf("size differs: %dx%d against %dx%d\n", pa.width, pa.height, pb.width, pb.height);
    return 1;
  }
  size_t off = 0;
  int worst = 0;
  long first = -1;
  Picture shown = pa;
  for (size_t i = 0; i < pa.rgb.size(); i += 3) {
    int pixelWorst = 0;
    for (size_t c = 0; c < 3; ++c) pixelWorst = std::max(pixelWorst, std::abs(pa.rgb[i + c] - pb.rgb[i + c]));
    for (size_t c = 0; c < 3; ++c) shown.rgb[i + c] = static_cast<uint8_t>(shown.rgb[i + c] / 4);
    const int px = static_cast<int>(i / 3 % static_cast<size_t>(pa.width));
    const int py = static_cast<int>(i / 3 / static_cast<size_t>(pa.width));
    bool skip = false;
    for (const Rect& r : skipped) skip = skip || r.Holds(px, py);
    if (skip) continue;
    if (pixelWorst > tolerance) {
      if (first < 0) first = static_cast<long>(i / 3);
      ++off;
      shown.rgb[i] = 255;
    }
    worst = std::max(worst, pixelWorst);
  }
  if (marks != nullptr && !WritePng(marks, shown)) std::fprintf(stderr, "cannot write %s\n", marks);
  std::printf("%zu of %zu pixels off by more than %d (largest %d)", off, pa.rgb.size() / 3, tolerance, worst);
  if (first >= 0) std::printf(", first at (%ld, %ld)", first % pa.width, first / pa.width);
  std::printf("\n");
  return off == 0 ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: xwinshot list | find <class> [<wait-s>] | gone <class> [<wait-s>] | close <window>\n"
               "       | place <window> | top <window> | shot <window> <out.png>\n"
               "       | click <x> <y> [<count> [<button>]] | drag <x> <y> <dx> <dy> <steps> | key <keysym> [<modifier>]\n"
               "       | point <x> <y> | keydown <keysym> | keyup <keysym> | focus <window> | focused\n"
               "       | compare <a.png> <b.png> [<tolerance> [<marks.png> [<x,y,w,h>...]]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "compare") {
    if (argc < 4) return Usage();
    std::vector<Rect> skipped;
    for (int i = 6; i < argc; ++i) {
      Rect r;
      if (std::sscanf(argv[i], "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height) != 4) return Usage();
      skipped.push_back(r);
    }
    return Compare(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 2, argc > 5 ? argv[5] : nullptr, skipped);
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return std::fprintf(stderr, "no X display (DISPLAY)\n"), 2;
  XSetErrorHandler(IgnoreErrors);
  int result = 0;
  const auto windowArg = [&](int i) { return static_cast<Window>(std::strtoul(argv[i], nullptr, 0)); };
  if (command == "list") {
    std::vector<Window> all;
    Walk(d, DefaultRootWindow(d), all);
    for (Window w : all) {
      int x = 0, y = 0, width = 0, height = 0;
      const std::string c = ClassOf(d, w);
      if (c.empty() || !IsMapped(d, w) || !Place(d, w, x, y, width, height)) continue;
      std::printf("0x%lx %s %d %d %d %d\n", w, c.c_str(), x, y, width, height);
    }
  } else if ((command == "find" || command == "gone") && argc > 2) {
    const bool present = command == "find";
    const Window w = Await(d, argv[2], argc > 3 ? std::atof(argv[3]) : 0.0, present);
    if (w != 0 && present) std::printf("0x%lx\n", w);
    result = (w != 0) == present ? 0 : 1;
  } else if (command == "top" && argc > 2) {
    const Window top = ClientTopLevel(d, windowArg(2));
    if (top != 0) std::printf("0x%lx %s\n", top, ClassOf(d, top).c_str());
    result = top != 0 ? 0 : 1;
  } else if (command == "move" && argc > 4) {
    // Without a window manager a script places the windows itself.
    const Window top = TopLevel(d, windowArg(2));
    if (top != 0) {
      XMoveWindow(d, top, std::atoi(argv[3]), std::atoi(argv[4]));
      XSync(d, False);
    }
    result = top != 0 ? 0 : 1;
  } else if (command == "close" && argc > 2) {
    result = Close(d, windowArg(2)) ? 0 : 1;
  } else if (command == "place" && argc > 2) {
    int x = 0, y = 0, width = 0, height = 0;
    result = Place(d, windowArg(2), x, y, width, height) ? 0 : 1;
    if (result == 0) std::printf("%d %d %d %d\n", x, y, width, height);
  } else if (command == "shot" && argc > 3) {
    Picture p;
    result = Shoot(d, windowArg(2), p) && WritePng(argv[3], p) ? 0 : 1;
  } else if (command == "click" && argc > 3) {
    const int count = argc > 4 ? std::atoi(argv[4]) : 1;
    // Button 3 opens a context menu.
    const unsigned button = argc > 5 ? static_cast<unsigned>(std::clamp(std::atoi(argv[5]), 1, 5)) : 1u;
    Move(d, std::atoi(argv[2]), std::atoi(argv[3]));
    Pause(50);
    for (int i = 0; i < count; ++i) {
      XTestFakeButtonEvent(d, button, True, CurrentTime);
      XTestFakeButtonEvent(d, button, False, CurrentTime);
      XSync(d, False);
      Pause(40);  // inside a double click's interval, apart as a hand's
    }
  } else if (command == "drag" && argc > 6) {
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int dx = std::atoi(argv[4]);
    const int dy = std::atoi(argv[5]);
    const int steps = std::max(1, std::atoi(argv[6]));
    Move(d, x, y);
    Pause(50);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    for (int i = 1; i <= steps; ++i) {
      Pause(20);
      Move(d, x + dx * i / steps, y + dy * i / steps);
    }
    Pause(50);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
  } else if (command == "key" && argc > 2) {
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(argv[2]));
    const KeyCode modifier = argc > 3 ? XKeysymToKeycode(d, XStringToKeysym(argv[3])) : 0;
    if (key == 0) {
      result = 1;
    } else {
      if (modifier != 0) XTestFakeKeyEvent(d, modifier, True, CurrentTime);
      XTestFakeKeyEvent(d, key, True, CurrentTime);
      XTestFakeKeyEvent(d, key, False, CurrentTime);
      if (modifier != 0) XTestFakeKeyEvent(d, modifier, False, CurrentTime);
      XSync(d, False);
    }
  } else if (command == "focused") {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // PointerRoot (1) and None (0) name no window.
    if (focus > 1) std::printf("0x%lx %s\n", focus, ClassOf(d, focus).c_str());
    else std::printf("0x0\n");
  } else if (command == "focus" && argc > 2) {
    XSetInputFocus(d, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), RevertToParent, CurrentTime);
    XSync(d, False);
  } else if (command == "point" && argc > 3) {
    Move(d, std::atoi(argv[2]), std::atoi(argv[3]));
    XSync(d, False);
  } else if ((command == "keydown" || command == "keyup") && argc > 2) {
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(argv[2]));
    if (key == 0) {
      result = 1;
    } else {
      XTestFakeKeyEvent(d, key, command == "keydown" ? True : False, CurrentTime);
      XSync(d, False);
    }
  } else {
    result = Usage();
  }
  XCloseDisplay(d);
  return result;
}
