#include "gui/windows/ZX11WindowSystem.h"
#include "gui/windows/ZX11HostPump.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11Clipboard.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowSurface.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZPlatformText.h"

namespace {

// Xlib's default error handler ends the process on any protocol error. Ours
// takes the errors of our own connections (counted; the operations that
// expect one ask) and hands every other connection's to the handler that
// was there before, so a host's own X errors stay the host's.
std::mutex gX11ConnectionsLock;
std::vector<Display*> gX11Connections;
XErrorHandler gX11PreviousHandler = nullptr;
std::atomic<int32_t> gX11ErrorCount{0};
// The windows a host may destroy under us (its window we embed in, and ours
// inside it, which X destroys with it): a BadWindow or BadDrawable on one of
// them is the host's doing, counted apart.
std::vector<unsigned long> gX11HostOwnedWindows;
std::atomic<int32_t> gX11HostGoneErrorCount{0};

bool IsHostGoneError(const XErrorEvent& error) {
  // GLX's own drawable errors are extension errors (from 128 on).
  const bool drawableError = error.error_code == BadWindow || error.error_code == BadDrawable || error.error_code >= 128;
  return drawableError && std::find(gX11HostOwnedWindows.begin(), gX11HostOwnedWindows.end(), error.resourceid) !=
                              gX11HostOwnedWindows.end();
}

int HandleX11Error(Display* display, XErrorEvent* error) {
  XErrorHandler previous = nullptr;
  {
    std::lock_guard<std::mutex> guard(gX11ConnectionsLock);
    if (std::find(gX11Connections.begin(), gX11Connections.end(), display) != gX11Connections.end()) {
      if (IsHostGoneError(*error))
        gX11HostGoneErrorCount.fetch_add(1, std::memory_order_relaxed);
      else
        gX11ErrorCount.fetch_add(1, std::memory_order_relaxed);
      return 0;
    }
    previous = gX11PreviousHandler;
  }
  return previous != nullptr ? previous(display, error) : 0;
}

// Before the first connection of ours opens.
void InstallX11ErrorHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Our connections are used under the global GUI lock from whichever
    // thread holds it; Xlib's own shared state needs its locks as well.
    XInitThreads();
    XrmInitialize();
    XErrorHandler previous = XSetErrorHandler(&HandleX11Error);
    std::lock_guard<std::mutex> guard(gX11ConnectionsLock);
    gX11PreviousHandler = previous;
  });
}

void AddX11Connection(Display* display) {
  std::lock_guard<std::mutex> guard(gX11ConnectionsLock);
  gX11Connections.push_back(display);
}

void RemoveX11Connection(Display* display) {
  std::lock_guard<std::mutex> guard(gX11ConnectionsLock);
  const auto it = std::find(gX11Connections.begin(), gX11Connections.end(), display);
  if (it != gX11Connections.end()) gX11Connections.erase(it);
}

// The Xft.dpi of the server's resource string (read once, when the
// connection opened), or 0.
double ReadResourceDpi(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 0.0;
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return 0.0;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0.0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr && value.size > 0) {
    const std::string text(value.addr, strnlen(value.addr, value.size));
    dpi = std::strtod(text.c_str(), nullptr);
  }
  XrmDestroyDatabase(database);
  return dpi > 0.0 && dpi < 10000.0 ? dpi : 0.0;
}

}  // namespace

ZX11WindowSystem::ZX11WindowSystem() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wakeFd_ < 0) throw ZException(ZString("Could not create the window system's message queue."));
  fibers_ = std::make_unique<ZGuiFibers>(ZTickService::Lock());
  {
    ZLockRefGuard ui(ZTickService::Lock());
    unwinder_ = this;
  }
  ZTickService::SetUnwindHook(&ZX11WindowSystem::UnwindHook);
}

void ZX11WindowSystem::Release() {
  ZLockRefGuard ui(ZTickService::Lock());
  // No host's loop starts another road (a host reads the pump under the
  // lock), and no host call unwinds through this system any more: the
  // fibers still waiting to unwind on another thread stay suspended, the
  // pages of their frames kept (ZGuiFibers' end), never resumed. A road
  // under way takes no message from here on and no timer of the GUI's,
  // which goes first.
  if (hostPump_ != nullptr && ZHostEventPump::Current() == hostPump_.get()) ZHostEventPump::Install(nullptr);
  if (unwinder_ == this) {
    unwinder_ = nullptr;
    ZTickService::SetUnwindsPending(0);
  }
  timers_ = nullptr;
  released_ = true;
  if (roads_ == 0) {
    delete this;
    return;
  }
  // A loop waiting in its poll sees the release.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

ZX11WindowSystem::~ZX11WindowSystem() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "~ZX11WindowSystem");
  {
    ZLockRefGuard ui(ZTickService::Lock());
    if (hostPump_ != nullptr && ZHostEventPump::Current() == hostPump_.get()) ZHostEventPump::Install(nullptr);
    if (unwinder_ == this) {
      unwinder_ = nullptr;
      ZTickService::SetUnwindsPending(0);
    }
    // What views' closes kept for them goes while this system is whole
    // (an editor's own end released it already, as a rule).
    std::vector<KeptRelease> kept = std::move(keptReleases_);
    keptReleases_.clear();
    for (KeptRelease& k : kept) k.release();
  }
  RemoveHostPump();
  close(wakeFd_);
  if (surface_ != nullptr && ZWindowSurfaceHook::Installed() == surface_.get()) ZWindowSurfaceHook::Installed() = nullptr;
  if (display_ == nullptr) return;
  if (ZClipboardPlatform::Current() == clipboard_.get()) ZClipboardPlatform::Install(nullptr);
  clipboard_.reset();
  *connectionOpen_ = false;
  // The OpenGL drawer's shared context lives on this connection: it goes
  // first, so that a later window system makes one on its own.
  if (ZDrawerOpenGL::GlobalContext() != nullptr) ZDrawerOpenGL::Shutdown();
  XCloseDisplay(display_);
  RemoveX11Connection(display_);
}

#if SOLMERION_UI_LOCK_CHECK
void ZX11RequireUiLock(bool reachesXlib, const char* entry) {
  // ZTickService::Lock is this section.
  if (!reachesXlib || ZFrameworkGlobals::Instance().WindowLock().HeldByCallingThread()) return;
  std::fprintf(stderr,
               "ZX11WindowSystem::%s called without the user-interface lock (ZTickService::Lock()): only its "
               "holder may call Xlib\n",
               entry);
  std::fflush(stderr);
  std::abort();
}
#endif

bool ZX11WindowSystem::ChecksUiLock() {
#if SOLMERION_UI_LOCK_CHECK
  return true;
#else
  return false;
#endif
}

int32_t ZX11WindowSystem::ProtocolErrorCount() { return gX11ErrorCount.load(std::memory_order_relaxed); }

int32_t ZX11WindowSystem::HostGoneErrorCount() { return gX11HostGoneErrorCount.load(std::memory_order_relaxed); }

void ZX11WindowSystem::WatchHostOwnedWindow(uint64_t window, bool watch) {
  if (window == 0) return;
  std::lock_guard<std::mutex> guard(gX11ConnectionsLock);
  auto& list = gX11HostOwnedWindows;
  const auto it = std::find(list.begin(), list.end(), static_cast<unsigned long>(window));
  if (watch && it == list.end()) list.push_back(static_cast<unsigned long>(window));
  if (!watch && it != list.end()) list.erase(it);
}

ZWindowSystemDescription ZX11WindowSystem::GetDescription() const {
  return {0, ZString("X11 native window-system"), ZString("Solmerion")};
}

void ZX11WindowSystem::Init(ZWindows& gui) {
  ZX11_REQUIRE_UI_LOCK(true, "Init");
  if (display_ == nullptr) {
    InstallX11ErrorHandler();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
      const char* name = std::getenv("DISPLAY");
      throw ZException(ZFormatter(ZString("Could not open the X display \"{0}\"."))
                           .AddString(zplatform::FromUtf8(name ? name : ""))
                           .Result());
    }
    AddX11Connection(display_);
    windowContext_ = static_cast<int32_t>(XUniqueContext());
    // A settings daemon's new Xft.dpi arrives as a change of the root's
    // RESOURCE_MANAGER (this connection's own mask; other clients keep
    // theirs).
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
    clipboard_ = std::make_unique<ZX11Clipboard>(display_);
    // Touches come through XInput 2.2 where the server offers it.
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) &&
        XIQueryVersion(display_, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2))) {
      xiOpcode_ = opcode;
      // Pens too, and again when a tablet comes or goes.
      FindPenDevices();
      unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bits, XI_HierarchyChanged);
      XIEventMask mask{XIAllDevices, sizeof bits, bits};
      XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    }
  }
  ZClipboardPlatform::Install(clipboard_.get());
  // Device contexts of our windows and of the screen paint through it.
  if (surface_ == nullptr) surface_ = std::make_unique<ZX11WindowSurface>(*this);
  ZWindowSurfaceHook::Installed() = surface_.get();
  Gui = &gui;
  guiTimers_ = gui.SharedTimers();
  timers_ = guiTimers_.get();
  InstallHostPump();
  GuiThread = static_cast<int64_t>(gettid());
  BuildClassName();
  StandardCursorsAvailable = true;
  if (!ZGuiSettings::HighDpi.load(std::memory_order_relaxed)) return;
  resourceDpi_ = ReadResourceDpi(display_);
  if (resourceDpi_ > 0.0) PrimaryScale = std::max(resourceDpi_ / 96.0, 1.0);
}

void ZX11WindowSystem::OnGuiTick() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "OnGuiTick");
  if (clipboard_ != nullptr) clipboard_->ServeSelectionEvents();
  PollEmbeddedDpi();
}

void ZX11WindowSystem::HandleEvent(XEvent& event) {
  if (HandleTouchEvent(event)) return;
  if (IsPenEcho(event)) return;
  if (HandleWindowEvent(event)) return;
  if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(display_) &&
      event.xproperty.atom == XA_RESOURCE_MANAGER) {
    RescaleAllWindows();
    return;
  }
  if (clipboard_ != nullptr) clipboard_->HandleEvent(event);
}

uint64_t ZX11WindowSystem::CreateBackgroundWindow() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "CreateBackgroundWindow");
  if (display_ == nullptr) throw ZException(ZString("Could not create temporary background window."));
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
  if (window == 0) throw ZException(ZString("Could not create temporary background window."));
  return window;
}

void ZX11WindowSystem::DestroyBackgroundWindow(uint64_t window) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "DestroyBackgroundWindow");
  if (window == 0 || display_ == nullptr) return;
  XDestroyWindow(display_, static_cast<Window>(window));
  XFlush(display_);
}

