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

// One road into the system (ZX11WindowSystem::roads_), made and left under
// the user-interface lock: the last road to leave a released system frees
// it. Whatever its maker does after it is left must not reach the system.
class ZX11WindowSystem::Road {
 public:
  explicit Road(ZX11WindowSystem& system) : system_(system) { ++system_.roads_; }
  ~Road() {
    // A teardown waiting for a fiber this road resumed looks again.
    system_.modalRunEnded_.notify_all();
    if (--system_.roads_ == 0 && system_.released_) delete &system_;
  }
  Road(const Road&) = delete;
  Road& operator=(const Road&) = delete;

 private:
  ZX11WindowSystem& system_;
};
