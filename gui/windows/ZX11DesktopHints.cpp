// What a window manager reads of our free windows (ICCCM and EWMH), set
// before each map: the window's type, the window it is transient for and
// its states. A pop-up (a menu, a drop-down list) is override-redirect: no
// window manager places, decorates or focuses it, so it opens exactly where
// it is put, at the pointer or under its control. Any other window owned by
// one of ours is a dialog, transient for its owner's top-level window: for
// an editor in a host's window the host's top-level client window, so the
// window manager keeps the dialog over the host's window, and raises it
// with it.
//
// The windows an editor in a host's window owns (its menus, dialogs, the
// presets window, the value entry) close when the editor is no longer
// viewable (the host hid or unmapped its window, or destroyed it, without
// closing the view): they would stand on the screen over whatever the host
// shows instead. A modal one ends as Cancel.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

ZX11WindowData* DataOf(ZControl& control) {
  return static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
}

Atom NamedAtom(Display* display, const char* name) { return XInternAtom(display, name, False); }

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  const bool found = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                        &count, &after, &value) == Success &&
                     type != None;
  if (value != nullptr) XFree(value);
  return found;
}

// The top-level client window that holds a window: the outermost ancestor
// a window manager manages (it carries WM_STATE), else, without a window
// manager, the child of the root.
Window ClientTopLevelOf(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  const Atom wmState = NamedAtom(display, "WM_STATE");
  Window managed = 0;
  Window top = window;
  for (int depth = 0; depth < 64 && window != 0 && window != root; ++depth) {
    if (HasProperty(display, window, wmState)) managed = window;
    top = window;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    window = parent;
  }
  return managed != 0 ? managed : top;
}

}  // namespace

uint64_t ZX11WindowSystem::TransientParentOf(ZControl& control) {
  ZControl* owner = ZWindowClient::Of(control).OwnerOfWindow;
  ZX11WindowData* data = owner != nullptr ? DataOf(*owner) : nullptr;
  if (data == nullptr || data->Window == 0 || data->Gone) return 0;
  if (data->Host != 0) return ClientTopLevelOf(display_, static_cast<Window>(data->Host));
  return data->Embedded ? 0 : data->Window;
}

void ZX11WindowSystem::SetOverrideRedirect(ZControl& control, ZX11WindowData& data) {
  if (data.Embedded || data.Host != 0 || data.Mapped || data.Window == 0) return;
  const bool popup = ZWindowClient::Of(control).DesktopKind != ZWindowClient::kDesktopByOwner;
  if (popup == data.OverrideRedirect) return;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = popup ? True : False;
  XChangeWindowAttributes(display_, static_cast<Window>(data.Window), CWOverrideRedirect, &attributes);
  data.OverrideRedirect = popup;
}

void ZX11WindowSystem::SetDesktopHints(ZControl& control, ZX11WindowData& data) {
  const Window window = static_cast<Window>(data.Window);
  const uint8_t kind = ZWindowClient::Of(control).DesktopKind;
  SetOverrideRedirect(control, data);
  const Window parent = static_cast<Window>(TransientParentOf(control));
  if (parent != 0)
    XSetTransientForHint(display_, window, parent);
  else
    XDeleteProperty(display_, window, XA_WM_TRANSIENT_FOR);
  const char* type = kind == ZWindowClient::kDesktopPopupMenu      ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                     : kind == ZWindowClient::kDesktopDropDownMenu ? "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"
                     : parent != 0                                 ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                                   : "_NET_WM_WINDOW_TYPE_NORMAL";
  const long types[1] = {static_cast<long>(NamedAtom(display_, type))};
  XChangeProperty(display_, window, NamedAtom(display_, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types), 1);
  // A window of its own stays above others; a dialog stays above its
  // owner only (the window manager's rule for transient windows), as a
  // desktop's dialogs do.
  long states[2] = {0, 0};
  int count = 0;
  if (parent == 0) states[count++] = static_cast<long>(NamedAtom(display_, "_NET_WM_STATE_ABOVE"));
  if (!data.InTaskbar || parent != 0)
    states[count++] = static_cast<long>(NamedAtom(display_, "_NET_WM_STATE_SKIP_TASKBAR"));
  XChangeProperty(display_, window, NamedAtom(display_, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), count);
}

void ZX11WindowSystem::CloseWindowsOfHiddenEditors() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "CloseWindowsOfHiddenEditors");
  if (display_ == nullptr || Gui == nullptr) return;
  // The shown free windows of ours that an editor in a host's window owns,
  // each with that editor.
  struct Owned {
    ZControl* window;
    ZControl* editor;
  };
  std::vector<Owned> owned;
  for (ZControl* window : Gui->Windows) {
    ZX11WindowData* data = DataOf(*window);
    if (data == nullptr || data->Window == 0 || !data->Mapped || data->Embedded || data->Host != 0) continue;
    for (ZControl* o = ZWindowClient::Of(*window).OwnerOfWindow; o != nullptr; o = ZWindowClient::Of(*o).OwnerOfWindow)
      if (ZX11WindowData* od = DataOf(*o); od != nullptr && od->Host != 0) {
        owned.push_back({window, o});
        break;
      }
  }
  if (owned.empty()) return;
  std::vector<ZControl*> hidden;
  for (const Owned& o : owned) {
    if (std::find(hidden.begin(), hidden.end(), o.editor) != hidden.end()) continue;
    ZX11WindowData* data = DataOf(*o.editor);
    XWindowAttributes attributes{};
    const bool viewable = data != nullptr && data->Window != 0 && !data->Gone &&
                          XGetWindowAttributes(display_, static_cast<Window>(data->Window), &attributes) != 0 &&
                          attributes.map_state == IsViewable;
    if (!viewable) hidden.push_back(o.editor);
  }
  if (hidden.empty()) return;
  // The newest first (a dialog's question before the dialog): each closes
  // as its close button would, a modal one ending its loop as Cancel. A
  // window closed with one before it is left alone.
  for (size_t i = owned.size(); i-- > 0;) {
    if (std::find(hidden.begin(), hidden.end(), owned[i].editor) == hidden.end()) continue;
    if (std::find(Gui->Windows.begin(), Gui->Windows.end(), owned[i].window) == Gui->Windows.end()) continue;
    ZX11WindowData* data = DataOf(*owned[i].window);
    if (data == nullptr || !data->Mapped) continue;
    if (owned[i].window == popupGrab_) {
      // A pop-up's chain ends as a press outside every window of ours ends
      // it.
      EndPopupChain(nullptr);
      continue;
    }
    ZWindowClient::Of(*owned[i].window).CloseClientWindow();
  }
}
