// The X11 window system's pump for a host's event loop (gui/ZHostEventPump.h;
// gui/windows/ZX11HostPump.cpp). Declared apart so that the window system's
// own source, which owns it, sees the whole class.
#pragma once

#include <cstdint>
#include <functional>

#include "gui/ZHostEventPump.h"
#include "gui/windows/ZX11WindowSystem.h"

class ZX11WindowSystem::HostPump final : public ZHostEventPump {
 public:
  explicit HostPump(ZX11WindowSystem& system) : system_(system) {}

  int32_t GetDescriptors(int* fds, int32_t capacity) override;
  void Pump() override;
  bool Run(const std::function<void()>& work) override;
  int32_t TickIntervalMs() const override;
  bool WindowExists(uint64_t window) override;

 private:
  ZX11WindowSystem& system_;
};

// Counts a pump of the calling thread, or an unwind of cancelled fibers
// (either resumes a fiber, and leaves the lock while it runs), made and
// left under the lock: the system stays until it is left.
class ZX11WindowSystem::PumpScope {
 public:
  explicit PumpScope(ZX11WindowSystem& system) : system_(system) {
    ++tDepth;
    system_.pumpsRunning_.fetch_add(1, std::memory_order_acq_rel);
  }
  ~PumpScope() {
    system_.pumpsRunning_.fetch_sub(1, std::memory_order_acq_rel);
    --tDepth;
  }
  PumpScope(const PumpScope&) = delete;
  PumpScope& operator=(const PumpScope&) = delete;
  // The pumps of the calling thread under way (a pump nested in a host's
  // loop that our call runs counts again).
  static int32_t Depth() { return tDepth; }

 private:
  static inline thread_local int32_t tDepth = 0;
  ZX11WindowSystem& system_;
};
