#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"

namespace {

// What the control keeps of its window: the record, or null.
ZX11WindowData* FindWindowData(ZControl& control) {
  return static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
}

// The record with a made window, or null.
ZX11WindowData* FindLiveWindow(ZControl& control) {
  ZX11WindowData* data = FindWindowData(control);
  return data != nullptr && data->Window != 0 ? data : nullptr;
}

Atom PlatformAtom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// _MOTIF_WM_HINTS of a window without decorations: flags (decorations
// given), functions, decorations 0, input mode, status.
void SetUndecorated(Display* display, Window window) {
  const long hints[5] = {2, 0, 0, 0, 0};
  const Atom atom = PlatformAtom(display, "_MOTIF_WM_HINTS");
  XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetInitialStates(Display* display, Window window, bool inTaskbar) {
  long states[2] = {static_cast<long>(PlatformAtom(display, "_NET_WM_STATE_ABOVE")), 0};
  int count = 1;
  if (!inTaskbar) states[count++] = static_cast<long>(PlatformAtom(display, "_NET_WM_STATE_SKIP_TASKBAR"));
  XChangeProperty(display, window, PlatformAtom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), count);
}

void SetTitleText(Display* display, Window window, const ZString& title) {
  const std::string text = zplatform::ToUtf8(title);
  Xutf8SetWMProperties(display, window, text.c_str(), text.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  XChangeProperty(display, window, PlatformAtom(display, "_NET_WM_NAME"), PlatformAtom(display, "UTF8_STRING"), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

// The top-level ancestor of a window (the child of the root it lies in).
Window TopLevelOf(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  for (int depth = 0; depth < 64 && window != 0 && window != root; ++depth) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) return window;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
  return window;
}

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The window manager's normal hints: the position asked for (free
// windows), and the size limits as a dragged frame is held to them: from
// the minimum + 1 to the maximum + 1, where the maximum of a way the window
// may not be resized is its minimum.
void SetNormalHints(Display* display, Window window, const ZControl& hinted, const ZPoint* position) {
  const ZWindowClient& control = ZWindowClient::Of(hinted);
  XSizeHints hints{};
  if (position != nullptr) {
    hints.flags |= PPosition | USPosition;
    hints.x = position->x;
    hints.y = position->y;
  }
  const int32_t maxWidth = control.ResizableHorizontally ? control.MaxWindowWidth : control.MinWindowWidth;
  const int32_t maxHeight = control.ResizableVertically ? control.MaxWindowHeight : control.MinWindowHeight;
  if (control.MinWindowWidth > 0 || control.MinWindowHeight > 0) {
    hints.flags |= PMinSize;
    hints.min_width = control.MinWindowWidth + 1;
    hints.min_height = control.MinWindowHeight + 1;
  }
  if (maxWidth > 0 && maxHeight > 0) {
    hints.flags |= PMaxSize;
    hints.max_width = std::max(maxWidth, control.MinWindowWidth) + 1;
    hints.max_height = std::max(maxHeight, control.MinWindowHeight) + 1;
  }
  XSetWMNormalHints(display, window, &hints);
}

constexpr long kPlatformEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                    LeaveWindowMask | FocusChangeMask | PropertyChangeMask;

}  // namespace

uint64_t ZX11WindowSystem::TopLevelWindowOf(uint64_t window) const {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "TopLevelWindowOf");
  return display_ != nullptr && window != 0 ? TopLevelOf(display_, static_cast<Window>(window)) : 0;
}

int64_t ZX11WindowSystem::NowMs() const {
  const MillisecondClock clock = clock_.load(std::memory_order_acquire);
  return clock != nullptr ? clock() : MonotonicMs();
}

ZControl* ZX11WindowSystem::FindControl(uint64_t window) const {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "FindControl");
  if (display_ == nullptr || window == 0) return nullptr;
  XPointer found = nullptr;
  if (XFindContext(display_, static_cast<Window>(window), windowContext_, &found) != 0) return nullptr;
  return reinterpret_cast<ZControl*>(found);
}

void ZX11WindowSystem::CreateWindow(ZControl& control, const ZString& title, bool inTaskbar, ZPoint position,
                                    int32_t width, int32_t height, bool embedded) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "CreateWindow");
  if (FindWindowData(control) != nullptr) return;  // one window per control
  auto owned = std::make_unique<ZX11WindowData>();
  ZX11WindowData* data = owned.get();
  ZWindowClient::Of(control).ClientPlatformData().InsertObject(kWindowDataTag, data);
  owned.release();
  data->Embedded = embedded;
  data->InTaskbar = inTaskbar;
  data->Scale = PrimaryScale;
  if (embedded) position = ZPoint{0, 0};

  Window window = 0;
  bool glVisual = false;
  ZString glVisualError;
  bool openGL = ZGuiSettings::OpenGLMode.load(std::memory_order_relaxed) != 0;
  if (display_ != nullptr) {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    // An editor in a host's window, and any window while one is open,
    // draws in software where the GL renderer is a software rasteriser,
    // unless the user asked for the GPU: there OpenGL costs twice the
    // memory and ten times the frame time.
    if (openGL && (embedded || softwareRendererEditors_ > 0) &&
        !ZGuiSettings::GpuOnSoftwareRenderer.load(std::memory_order_relaxed) &&
        ZDrawerOpenGL::SoftwareRenderer(display_)) {
      openGL = false;
      if (embedded) {
        data->SoftwareForRenderer = true;
        ++softwareRendererEditors_;
      }
    }
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    Visual* visual = DefaultVisual(display_, screen);
    int depth = DefaultDepth(display_, screen);
    if (openGL) {
      // A window's visual is fixed when it is made: one that may draw
      // through OpenGL takes the drawer's. Without it the context below
      // fails and gives the reason.
      unsigned long visualId = 0;
      int32_t glDepth = 0;
      if (ZDrawerOpenGL::ChooseVisual(display_, visualId, glDepth, &glVisualError)) {
        XVisualInfo wanted{};
        wanted.visualid = visualId;
        int count = 0;
        XVisualInfo* found = XGetVisualInfo(display_, VisualIDMask, &wanted, &count);
        if (found != nullptr && count > 0) {
          visual = found[0].visual;
          depth = found[0].depth;
          glVisual = true;
        } else {
          glVisualError = ZString("The OpenGL visual is not on this display.");
        }
        if (found != nullptr) XFree(found);
      }
    }
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display_, root, visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.event_mask = kPlatformEventMask;
    // Errors of earlier requests arrive first, so that only the
    // creation's own can follow.
    XSync(display_, False);
    const int32_t errorsBefore = ProtocolErrorCount();
    window = XCreateWindow(display_, root, position.x, position.y, static_cast<unsigned>(std::max(width, 1)),
                           static_cast<unsigned>(std::max(height, 1)), 0, depth, InputOutput,
                           visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    XSync(display_, False);
    if (ProtocolErrorCount() != errorsBefore) {
      // The id is allocated on our side whatever the server answers; an
      // error names a window that does not exist.
      XFreeColormap(display_, attributes.colormap);
      window = 0;
    }
    if (window != 0) {
      const std::string className = zplatform::ToUtf8(ClassName());
      XClassHint hint{const_cast<char*>(className.c_str()), const_cast<char*>(className.c_str())};
      XSetClassHint(display_, window, &hint);
      Atom protocols = PlatformAtom(display_, "WM_DELETE_WINDOW");
      XSetWMProtocols(display_, window, &protocols, 1);
      SetTitleText(display_, window, title);
      if (!embedded) {
        SetUndecorated(display_, window);
        SetInitialStates(display_, window, inTaskbar);
      }
      // Placed where asked (window managers honour a program's position).
      SetNormalHints(display_, window, control, embedded ? nullptr : &position);
      if (!embedded) data->Requested = ZRect{position.x, position.y, position.x + std::max(width, 1) - 1,
                                             position.y + std::max(height, 1) - 1};
      XSaveContext(display_, window, windowContext_, reinterpret_cast<XPointer>(&control));
      SelectTouchEvents(window);
      XFlush(display_);
    }
  }
  if (window == 0) {
    if (data->SoftwareForRenderer) --softwareRendererEditors_;
    ZWindowClient::Of(control).ClientPlatformData().Remove(kWindowDataTag);
    ZShowErrorMessage(ZString("Sorry, your system is out of resources.\n\nInformation: Could not create a window."));
    return;
  }
  data->Window = window;
  ZWindowClient::Of(control).WindowPosition = position;
  // What the window's controls paint with outside the paint dispatch.
  ZWindowClient::Of(control).EnsureClientPaintManager();
  if (!openGL) return;
  try {
    if (!glVisual) throw ZException(glVisualError);
    if (!data->OpenGL.CreateContext(display_, window)) throw ZException(data->OpenGL.ErrorText());
    // A fresh frame paints everything (the drawer sets the flag again).
    data->RepaintAll = true;
    ZWindowClient::Of(control).AttachClientOpenGL(data->OpenGL, *data);
  } catch (const ZException& e) {
    data->OpenGLRefused = true;
    // Every later window paints in software, so the message shows once.
    ZGuiSettings::OpenGLMode.store(0, std::memory_order_relaxed);
    ZString text(
        "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. "
                "Please consider buying a modern graphics card. If this occurs commonly, use software settings "
                "to disable GPU acceleration permanently.\n\nInformation: ");
    text.Append(e.Message());
    ZShowErrorMessage(text);
  }
}

void ZX11WindowSystem::DestroyWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "DestroyWindow");
  ZX11WindowData* data = FindWindowData(control);
  if (data == nullptr) return;
  if (data->SoftwareForRenderer) --softwareRendererEditors_;
  data->SoftwareForRenderer = false;
  if (data->Window != 0 && display_ != nullptr) {
    if (captured_ == &control) captured_ = nullptr;
    if (trackingLeave_ == &control) trackingLeave_ = nullptr;
    if (popupGrab_ == &control) popupGrab_ = nullptr;
    const Window window = static_cast<Window>(data->Window);
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    if (data->Host != 0 && !data->Gone) {
      // A host may have destroyed its window, and ours with it, before
      // telling us: its destruction is in our queue by now.
      XSync(display_, False);
      XEvent event;
      if (XCheckTypedWindowEvent(display_, window, DestroyNotify, &event)) data->Gone = true;
    }
    // Unhooked first: events of the dying window no longer reach it.
    XDeleteContext(display_, window, windowContext_);
    // The context goes while its window still exists (or, gone, on the
    // drawer's hidden window).
    if (data->OpenGL.HasContext()) data->OpenGL.ReleaseContext();
    if (!data->Gone) GiveFocusBackFromPopup(*data);
    if (!data->Gone) XDestroyWindow(display_, window);
    if (data->Host != 0) {
      // Its late errors have come: from now on an error on the id is ours.
      XSync(display_, False);
      ZX11WindowSystem::WatchHostOwnedWindow(data->Host, false);
    } else {
      XFlush(display_);
    }
    ZX11WindowSystem::WatchHostOwnedWindow(data->Window, false);
  }
  ZWindowClient::Of(control).ClientPlatformData().Remove(kWindowDataTag);
}

void ZX11WindowSystem::AttachToParentWindow(ZControl& control, ZControl* owner, bool attach) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "AttachToParentWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (!attach || data == nullptr) return;
  ZX11WindowData* ownerData = owner != nullptr ? FindLiveWindow(*owner) : nullptr;
  const Window parent = ownerData != nullptr ? ownerData->Window : DefaultRootWindow(display_);
  {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    XReparentWindow(display_, static_cast<Window>(data->Window), parent, 0, 0);
    XSync(display_, False);
  }
  UpdateDpiScale(control);
}

void ZX11WindowSystem::EmbedInHostWindow(ZControl& control, uint64_t host) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "EmbedInHostWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    const Window parent = host != 0 ? static_cast<Window>(host) : DefaultRootWindow(display_);
    // A host window that is gone answers BadWindow: counted, ignored.
    XReparentWindow(display_, static_cast<Window>(data->Window), parent, 0, 0);
    if (host != 0) {
      // Hosts that embed through an XEmbed socket read this: protocol
      // version 0, the window mapped.
      const Atom info = XInternAtom(display_, "_XEMBED_INFO", False);
      const long words[2] = {0, 1};
      XChangeProperty(display_, static_cast<Window>(data->Window), info, info, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(words), 2);
    }
    XSync(display_, False);
    // From now on (the re-parenting's own errors are ours) the host may
    // destroy its window, and ours in it, at any time: errors on either
    // are then the host's doing.
    if (data->Host != 0 && data->Host != host) ZX11WindowSystem::WatchHostOwnedWindow(data->Host, false);
    ZX11WindowSystem::WatchHostOwnedWindow(host, true);
    ZX11WindowSystem::WatchHostOwnedWindow(data->Window, host != 0);
  }
  data->Host = host;
  UpdateDpiScale(control);
}

bool ZX11WindowSystem::HostWindowExists(uint64_t host) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "HostWindowExists");
  if (display_ == nullptr || host == 0 || host > 0xFFFFFFFFu) return false;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  // A window that is gone answers BadWindow: counted by our handler.
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, static_cast<Window>(host), &attributes) != 0;
}

bool ZX11WindowSystem::ResizeHostWindow(ZControl& control, int32_t width, int32_t height) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "ResizeHostWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr || data->Host == 0 || width < 1 || height < 1) return false;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  // Only the window the host gave us: its other windows are the host's.
  XResizeWindow(display_, static_cast<Window>(data->Host), static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
  return true;
}

bool ZX11WindowSystem::DrawsWithOpenGL(ZControl& control) {
  ZX11WindowData* data = FindLiveWindow(control);
  return data != nullptr && data->OpenGL.HasContext();
}

ZWindowSystem::Drawing ZX11WindowSystem::GetDrawing(ZControl& control) {
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return Drawing::kSoftware;
  if (data->OpenGL.HasContext()) return Drawing::kOpenGL;
  return data->SoftwareForRenderer || data->OpenGLRefused ? Drawing::kSoftwareFallback : Drawing::kSoftware;
}

uint64_t ZX11WindowSystem::GetNativeWindow(ZControl& control) {
  ZX11WindowData* data = FindWindowData(control);
  return data != nullptr ? data->Window : 0;
}

bool ZX11WindowSystem::IsWindowVisible(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "IsWindowVisible");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return false;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, static_cast<Window>(data->Window), &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

void ZX11WindowSystem::SetWindowTitle(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetWindowTitle");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  SetTitleText(display_, static_cast<Window>(data->Window), ZWindowClient::Of(control).ClientCaption());
  XFlush(display_);
}

void ZX11WindowSystem::SetWindowPosition(ZControl& control, ZPoint position) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetWindowPosition");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    SetOverrideRedirect(control, *data);
    XMoveWindow(display_, static_cast<Window>(data->Window), position.x, position.y);
    if (!data->Mapped && !data->Embedded && data->Host == 0 && !data->Requested.IsEmpty())
      data->Requested = ZRect{position.x, position.y, position.x + data->Requested.Width() - 1,
                              position.y + data->Requested.Height() - 1};
    XFlush(display_);
  }
  ZWindowClient::Of(control).WindowPosition = position;
  UpdateDpiScale(control);
}

void ZX11WindowSystem::SetWindowRect(ZControl& control, const ZRect& rect) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetWindowRect");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr || rect.IsEmpty()) return;
  {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    const auto width = static_cast<unsigned>(rect.Width());
    const auto height = static_cast<unsigned>(rect.Height());
    const Window window = static_cast<Window>(data->Window);
    // The limits may have changed; a free window keeps asking for its
    // position (a window manager places one that does not by its own rule).
    const bool free = !data->Embedded && data->Host == 0;
    const ZPoint position{rect.left, rect.top};
    SetOverrideRedirect(control, *data);
    SetNormalHints(display_, window, control, free ? &position : nullptr);
    if (!free)
      XResizeWindow(display_, window, width, height);
    else
      XMoveResizeWindow(display_, window, rect.left, rect.top, width, height);
    if (free && !data->Mapped) data->Requested = rect;
    XFlush(display_);
  }
  UpdateDpiScale(control);
}

ZRect ZX11WindowSystem::GetWindowRect(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetWindowRect");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return ZRect();
  // Not mapped yet: our last request, which the window manager may not
  // have applied (read back now, the old place would be asked for again).
  if (!data->Mapped && !data->Requested.IsEmpty()) return data->Requested;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  const Window window = static_cast<Window>(data->Window);
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth) == 0) return ZRect();
  Window child = 0;
  if (!XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child)) return ZRect();
  return ZRect{x, y, x + static_cast<int32_t>(width) - 1, y + static_cast<int32_t>(height) - 1};
}

void ZX11WindowSystem::MaximizeWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "MaximizeWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr || data->Maximized) return;
  data->Maximized = true;
  data->SavedRect = GetWindowRect(control);
  const ZRect area = GetWorkArea(control);
  if (area.IsEmpty()) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  XMoveResizeWindow(display_, static_cast<Window>(data->Window), area.left, area.top,
                    static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
  if (!data->Mapped && !data->Requested.IsEmpty()) data->Requested = area;
  XFlush(display_);
}

void ZX11WindowSystem::RestoreWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "RestoreWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  if (IsWindowMinimized(control)) {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    XMapRaised(display_, static_cast<Window>(data->Window));
    XFlush(display_);
    data->Maximized = false;
    return;
  }
  if (!data->Maximized) return;
  data->Maximized = false;
  const ZRect saved = data->SavedRect;
  if (saved.IsEmpty()) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  XMoveResizeWindow(display_, static_cast<Window>(data->Window), saved.left, saved.top,
                    static_cast<unsigned>(saved.Width()), static_cast<unsigned>(saved.Height()));
  if (!data->Mapped && !data->Requested.IsEmpty()) data->Requested = saved;
  XFlush(display_);
}

void ZX11WindowSystem::MinimizeWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "MinimizeWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  XIconifyWindow(display_, static_cast<Window>(data->Window), DefaultScreen(display_));
  XFlush(display_);
}

bool ZX11WindowSystem::IsWindowMaximized(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "IsWindowMaximized");
  ZX11WindowData* data = FindLiveWindow(control);
  return data != nullptr && data->Maximized;
}

bool ZX11WindowSystem::IsWindowMinimized(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "IsWindowMinimized");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return false;
  // The window manager's WM_STATE: iconic (3).
  const Atom state = PlatformAtom(display_, "WM_STATE");
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(display_, static_cast<Window>(data->Window), state, 0, 2, False, state, &type, &format,
                         &count, &after, &value) != Success)
    return false;
  const bool iconic = value != nullptr && format == 32 && count >= 1 && reinterpret_cast<long*>(value)[0] == 3;
  if (value != nullptr) XFree(value);
  return iconic;
}

void ZX11WindowSystem::ShowWindow(ZControl& control) {
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  // A thread without the user-interface lock may not call Xlib: its show
  // is posted, and the loop that takes it (under the lock) maps. The
  // holder maps at once, so a posted show is never posted again.
  if (!ZTickService::Lock().HeldByCallingThread()) {
    PostMessage({kShowMessage, &control, static_cast<int64_t>(data->Window), 0});
    return;
  }
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "ShowWindow");
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  if (!data->Embedded && data->Host == 0 && !data->Mapped) SetDesktopHints(control, *data);
  data->Mapped = true;
  // Mapped, the server's place is the window's (the window manager's
  // frame, a user's drag).
  data->Requested = ZRect();
  XMapRaised(display_, static_cast<Window>(data->Window));
  XFlush(display_);
  if (popupGrab_ == &control) {
    // Mapped once the server has the request: then it can take the grab.
    XSync(display_, False);
    GrabForPopup();
  }
}

void ZX11WindowSystem::HideWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "HideWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    GiveFocusBackFromPopup(*data);
    XUnmapWindow(display_, static_cast<Window>(data->Window));
    XFlush(display_);
  }
  data->Mapped = false;
  // A hidden pop-up holds no grab (an unmapped window's grab ends anyway).
  if (popupGrab_ == &control) SetPopupGrab(nullptr);
  if (Gui == nullptr) return;
  const int64_t now = NowMs();
  Gui->HideTimeMs = static_cast<uint64_t>(now);
  Gui->ClickSuppressionEndMs = static_cast<uint64_t>(now + kClickSuppressionMs);
}

void ZX11WindowSystem::HandlePostedMessage(const ZWindowMessage& message) {
  // The control may be gone since the message was posted: only one whose
  // window is still the one named is touched.
  if (message.control == nullptr || FindControl(static_cast<uint64_t>(message.wParam)) != message.control) return;
  if (message.message == kPaintMessage) HandlePaintMessage(*message.control);
  if (message.message == kShowMessage) ShowWindow(*message.control);
  if (message.message == kHideMessage) HideWindow(*message.control);
}

void ZX11WindowSystem::ActivateWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "ActivateWindow");
  ZX11WindowData* data = FindLiveWindow(control);
  if (data == nullptr) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  // Activation ends any capture, which its control is told.
  if (captured_ != nullptr) {
    XUngrabPointer(display_, CurrentTime);
    EndCapture();
  }
  const Window window = static_cast<Window>(data->Window);
  const bool inHost = data->Host != 0;
  const Window front = inHost ? TopLevelOf(display_, static_cast<Window>(data->Host)) : window;
  XRaiseWindow(display_, front);
  if (!inHost) {
    // A window manager activates on request; without one the message is
    // dropped by the root.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = PlatformAtom(display_, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager-like source: the user asked
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  }
  const bool keepFocus = (data->Embedded || inHost) && !ZGuiSettings::PluginKeyboardInput.load();
  if (!keepFocus) {
    XWindowAttributes attributes{};
    // Only a viewable window takes the focus (BadMatch otherwise).
    if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable) {
      NoteFocusBeforePopup(*data);
      XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    }
  }
  XSync(display_, False);
}

ZControl* ZX11WindowSystem::GetForegroundControl() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetForegroundControl");
  if (display_ == nullptr) return nullptr;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return nullptr;
  return FindControl(focus);
}

double ZX11WindowSystem::GetDpiScale(const ZControl& control) const {
  // Only read: the record is found through the control's data table.
  const ZX11WindowData* data = FindWindowData(const_cast<ZControl&>(control));
  if (data == nullptr || !ZGuiSettings::HighDpi.load(std::memory_order_relaxed)) return PrimaryScale;
  return data->Scale;
}
