// Whether a window of ours shows its last change on the server: the
// window system has taken every event the server sent it before now (a
// configure, an exposure, the pointer's last move among them) and done
// every request it made, and the window was painted and has nothing
// waiting to paint. What a picture taken then shows, or a key sent then
// meets, is what the user meets.
//
// A second client's thread, while the test's thread runs a modal loop
// (holding the user-interface lock the whole test), asks through a watch:
// one of the GUI's timers, which a modal loop drives too, looks on the
// user-interface thread. Header only.
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
// Xlib last: its macros would rename the framework's names.
#include <X11/Xlib.h>

namespace testsupport {

// Under the user-interface lock. False while no window of ours has this X
// window.
inline bool X11WindowSettled(ZX11WindowSystem& system, uint64_t window) {
  if (system.Display() == nullptr || window == 0) return false;
  XSync(system.Display(), False);
  if (XPending(system.Display()) != 0) return false;
  ZControl* control = system.FindControl(window);
  if (control == nullptr) return false;
  ZWindowClient& client = ZWindowClient::Of(*control);
  const auto* data =
      static_cast<const ZX11WindowData*>(client.ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
  if (data == nullptr || data->Window != window || data->Gone) return false;
  const auto empty = [](const ZRect& r) { return r.right <= r.left || r.bottom <= r.top; };
  return !empty(data->LastCopy) && empty(data->UpdateArea) && !data->PaintQueued && !control->FlushPending;
}

// Made and ended on the user-interface thread; Look and Settled from any.
class X11SettledWatch : public ZTimerTarget {
 public:
  static constexpr int32_t kLookMs = 10;

  explicit X11SettledWatch(ZX11WindowSystem& system) : system_(system) { timer_.Start(kLookMs); }
  ~X11SettledWatch() { timer_.Stop(); }
  X11SettledWatch(const X11SettledWatch&) = delete;
  X11SettledWatch& operator=(const X11SettledWatch&) = delete;

  // The window to look at from now on (its answer starts over).
  void Look(uint64_t window) {
    settled_.store(0);
    window_.store(window);
  }
  // Whether a look since the last Look found it settled.
  bool Settled() const { return settled_.load() == window_.load() && settled_.load() != 0; }

  void OnTimer() override {
    const uint64_t window = window_.load();
    if (window != 0 && X11WindowSettled(system_, window)) settled_.store(window);
  }

 private:
  ZX11WindowSystem& system_;
  ZTimer timer_{*this};
  std::atomic<uint64_t> window_{0};
  std::atomic<uint64_t> settled_{0};
};

}  // namespace testsupport
