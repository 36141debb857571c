// The X11 window system's pump for a host's event loop: the connection's
// descriptor and the posted queue's eventfd to watch, and a non-blocking
// pump. Xlib reads events into its own queue while it waits for replies,
// so the connection may stay quiet while events wait: the pump looks at
// Xlib's queue itself (ProcessPendingMessages checks XPending), and hosts
// call it from their timer too.
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "gui/windows/ZX11HostPump.h"
#include "gui/windows/ZGuiSettings.h"
#include "system/ZTickService.h"
// Xlib last: its macros would rename the framework's names.
#include <X11/Xlib.h>

int32_t ZX11WindowSystem::HostPump::GetDescriptors(int* fds, int32_t capacity) {
  int32_t n = 0;
  if (n < capacity) fds[n++] = system_.wakeFd_;
  if (n < capacity && system_.display_ != nullptr) fds[n++] = ConnectionNumber(system_.display_);
  return n;
}

void ZX11WindowSystem::HostPump::Pump() {
  ZLockRefGuard ui(ZTickService::Lock());
  // The last thing left: a Release meanwhile frees the system (and this
  // pump) as it goes.
  Road road(system_);
  // The wake-up read first (it is non-blocking): a readable eventfd that
  // stayed so would make the host's loop spin.
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(system_.wakeFd_, &count, sizeof count);
  system_.PumpForHost();
  if (system_.display_ != nullptr) XFlush(system_.display_);
}

bool ZX11WindowSystem::HostPump::Run(const std::function<void()>& work) {
  ZLockRefGuard ui(ZTickService::Lock());
  Road road(system_);
  const bool ended = system_.RunOnGuiFiber(work);
  if (system_.display_ != nullptr) XFlush(system_.display_);
  return ended;
}

int32_t ZX11WindowSystem::HostPump::TickIntervalMs() const { return ZGuiSettings::TickPeriodMs(); }

bool ZX11WindowSystem::HostPump::WindowExists(uint64_t window) {
  ZLockRefGuard ui(ZTickService::Lock());
  return system_.HostWindowExists(window);
}

void ZX11WindowSystem::InstallHostPump() {
  if (hostPump_ == nullptr) hostPump_ = std::make_unique<HostPump>(*this);
  ZHostEventPump::Install(hostPump_.get());
}

void ZX11WindowSystem::RemoveHostPump() {
  if (hostPump_ != nullptr && ZHostEventPump::Current() == hostPump_.get()) ZHostEventPump::Install(nullptr);
  hostPump_.reset();
}
