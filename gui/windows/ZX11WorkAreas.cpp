// Work areas and the DPI scale of the X11 window system's windows.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

// The first four cardinals of the root's _NET_WORKAREA (the first
// desktop's x, y, width, height), or the empty rectangle.
ZRect ReadNetWorkArea(Display* display) {
  const Atom atom = XInternAtom(display, "_NET_WORKAREA", True);
  if (atom == None) return ZRect();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  ZRect area;
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                         &after, &value) == Success &&
      value != nullptr && format == 32 && count >= 4) {
    const long* v = reinterpret_cast<const long*>(value);
    if (v[2] > 0 && v[3] > 0)
      area = ZRect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[0] + v[2] - 1),
                   static_cast<int32_t>(v[1] + v[3] - 1)};
  }
  if (value != nullptr) XFree(value);
  return area;
}

ZRect ScreenArea(Display* display) {
  const int screen = DefaultScreen(display);
  return ZRect{0, 0, DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1};
}

// Squared distance from a point to a rectangle (0 inside).
int64_t DistanceToArea(const ZRect& r, ZPoint p) {
  const int64_t dx = p.x < r.left ? r.left - p.x : (p.x > r.right ? p.x - r.right : 0);
  const int64_t dy = p.y < r.top ? r.top - p.y : (p.y > r.bottom ? p.y - r.bottom : 0);
  return dx * dx + dy * dy;
}

// The XRandR monitor nearest a point, or the empty rectangle without the
// extension or monitors.
ZRect NearestMonitor(Display* display, ZPoint point) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return ZRect();
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (monitors == nullptr) return ZRect();
  ZRect best;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    if (m.width <= 0 || m.height <= 0) continue;
    const ZRect r{m.x, m.y, m.x + m.width - 1, m.y + m.height - 1};
    const int64_t d = DistanceToArea(r, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = r;
    }
  }
  XRRFreeMonitors(monitors);
  return best;
}

// Xft.dpi of the root's RESOURCE_MANAGER as it is now (a settings daemon
// changes it while we run), or 0.
double ReadCurrentResourceDpi(Display* display) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING,
                         &type, &format, &count, &after, &value) != Success ||
      value == nullptr) {
    return 0.0;
  }
  const std::string resources(reinterpret_cast<const char*>(value), format == 8 ? count : 0);
  XFree(value);
  XrmDatabase database = XrmGetStringDatabase(resources.c_str());
  if (database == nullptr) return 0.0;
  char* kind = nullptr;
  XrmValue entry{};
  double dpi = 0.0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &kind, &entry) && entry.addr != nullptr && entry.size > 0)
    dpi = std::strtod(std::string(entry.addr, strnlen(entry.addr, entry.size)).c_str(), nullptr);
  XrmDestroyDatabase(database);
  return dpi > 0.0 && dpi < 10000.0 ? dpi : 0.0;
}

}  // namespace

ZRect ZX11WindowSystem::GetWorkAreaAt(const ZPoint* point) const {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetWorkAreaAt");
  if (display_ == nullptr) return ZRect{0, 0, 1919, 1079};
  // The scope only counts this thread's use of the display.
  ZMessageLoopScope scope(const_cast<ZX11WindowSystem&>(*this), ZMessageLoopScope::kEnter);
  const ZRect screen = ScreenArea(display_);
  ZRect primary = ReadNetWorkArea(display_);
  if (primary.IsEmpty()) primary = screen;
  if (point == nullptr) return primary;
  const ZRect monitor = NearestMonitor(display_, *point);
  if (monitor.IsEmpty()) return primary;
  // The desktop's reserved strips (panels) cut every monitor they cross.
  const ZRect cut = ZRect::Intersect(monitor, primary);
  return cut.IsEmpty() ? monitor : cut;
}

ZRect ZX11WindowSystem::GetWorkArea(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetWorkArea");
  const ZRect window = GetWindowRect(control);
  if (window.IsEmpty()) return GetWorkAreaAt(nullptr);
  const ZPoint centre{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
  return GetWorkAreaAt(&centre);
}

void ZX11WindowSystem::UpdateDpiScale(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "UpdateDpiScale");
  ZX11WindowData* data = static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(kWindowDataTag));
  if (data == nullptr || display_ == nullptr || !ZGuiSettings::HighDpi.load(std::memory_order_relaxed)) return;
  const double dpi = ReadCurrentResourceDpi(display_);
  if (dpi <= 0.0) return;  // none: the old scale stays
  const double scale = std::max(dpi / 96.0, 1.0);
  if (std::fabs(scale - data->Scale) < 1e-10) return;
  const double old = data->Scale;
  data->Scale = scale;
  ZWindowClient::Of(control).RescaleClient(old, scale);
}

void ZX11WindowSystem::PollEmbeddedDpi() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "PollEmbeddedDpi");
  constexpr int64_t kDpiPollMs = 200;
  if (display_ == nullptr || Gui == nullptr) return;
  const int64_t now = NowMs();
  // A clock behind the last poll (another clock set since) polls at once
  // rather than waiting until it catches up.
  if (now >= lastDpiPollMs_ && now - lastDpiPollMs_ < kDpiPollMs) return;
  lastDpiPollMs_ = now;
  // A copy: a rescale may open or close windows.
  const std::vector<ZControl*> windows = Gui->Windows;
  for (ZControl* window : windows) {
    auto* data = static_cast<ZX11WindowData*>(
        ZWindowClient::Of(*window).ClientPlatformData().FindObject(kWindowDataTag));
    if (data != nullptr && data->Embedded) UpdateDpiScale(*window);
  }
}

void ZX11WindowSystem::RescaleAllWindows() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "RescaleAllWindows");
  if (Gui == nullptr) return;
  const std::vector<ZControl*> windows = Gui->Windows;
  for (ZControl* window : windows) UpdateDpiScale(*window);
}
