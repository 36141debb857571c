// An XDND drag source for the X11 tests: another client with a window of
// its own that owns the drag's selection and answers it with a
// text/uri-list, as a file manager does.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class XdndSource {
 public:
  explicit XdndSource(Display* display) : display_(display) {
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSetSelectionOwner(display, Intern("XdndSelection"), window_, CurrentTime);
    XSync(display, False);
  }
  ~XdndSource() { XDestroyWindow(display_, window_); }
  XdndSource(const XdndSource&) = delete;
  XdndSource& operator=(const XdndSource&) = delete;

  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }
  void Send(Window target, const char* type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = Intern(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(window_);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(display_, target, False, NoEventMask, &e);
    XSync(display_, False);
  }
  // Answers a waiting request for the selection; the messages it got
  // meanwhile are kept (type name, first data word after the window).
  void Serve(const std::string& uriList) {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XChangeProperty(display_, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.property = r.property;
        n.xselection.time = r.time;
        XSendEvent(display_, r.requestor, False, NoEventMask, &n);
        XSync(display_, False);
      } else if (e.type == ClientMessage) {
        char* name = XGetAtomName(display_, e.xclient.message_type);
        replies.push_back({name, e.xclient.data.l[1]});
        XFree(name);
      }
    }
  }
  // One whole drag onto the target: enter, a position (root coordinates),
  // the drop, the selection served; drain takes what the server did to
  // the window system's loop between the steps. The replies it got.
  template <typename Drain>
  std::vector<std::pair<std::string, long>> Drag(Window target, long x, long y, const std::string& uriList,
                                                 Drain drain) {
    Send(target, "XdndEnter", 5L << 24, static_cast<long>(Intern("text/uri-list")), 0, 0);
    Send(target, "XdndPosition", 0, (x << 16) | y, CurrentTime, static_cast<long>(Intern("XdndActionCopy")));
    drain();
    Send(target, "XdndDrop", 0, CurrentTime, 0, 0);
    drain();
    Serve(uriList);
    drain();
    Serve(uriList);
    return replies;
  }
  std::vector<std::pair<std::string, long>> replies;

 private:
  Display* display_;
  Window window_ = 0;
};

}  // namespace testsupport
