// The modal host tests' road held inside the window system: a thread of
// the host's other than its user-interface thread passes work on through
// the host's pump (a key passed on), or shows a modal window of the
// editor's in its own call (a loop nested in it), and the road waits
// inside, the lock left, until the test lets it go, for as long as the
// test likes. And
// whether the window system the road went into is still there: its X
// connection still open.
#include <limits.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/ZLock.h"
#include "gui/ZHostEventPump.h"
#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZPluginWindow.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"

#define SOLMERION_ROAD_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex gRoadLock;
std::condition_variable gRoadChanged;
bool gRoadInside = false;
bool gRoadLetGo = false;
// What the held system's connection descriptor names (its socket's inode):
// a closed or reused descriptor names something else.
int gHeldFd = -1;
std::string gHeldConnection;

std::atomic<int64_t> gClockShiftMs{0};

int64_t MovedClockMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + gClockShiftMs.load();
}

std::string DescriptorTarget(int fd) {
  char link[PATH_MAX];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

// Under the user-interface lock: the road about to be held goes into the
// system whose connection this is.
void NoteHeldSystem(int fd) {
  std::lock_guard<std::mutex> guard(gRoadLock);
  gRoadInside = false;
  gRoadLetGo = false;
  gHeldFd = fd;
  gHeldConnection = DescriptorTarget(fd);
}

// Waits, the lock left, until the test lets the road go.
void HoldHere() {
  ZLockReleaseAll out(ZTickService::Lock());
  std::unique_lock<std::mutex> guard(gRoadLock);
  gRoadInside = true;
  gRoadChanged.notify_all();
  gRoadChanged.wait(guard, [] { return gRoadLetGo; });
  gRoadInside = false;
}

// A timer whose expiry on the holding thread holds the road there (the
// host's own pump may take its earlier expiries: they pass).
class HoldingTimer : public ZTimerTarget {
 public:
  void OnTimer() override {
    if (std::this_thread::get_id() != holder_) return;
    timer.Stop();
    HoldHere();
  }
  ZTimer timer{*this};

 private:
  const std::thread::id holder_ = std::this_thread::get_id();
};

}  // namespace

// On a thread of the host's: returns once the road has left the system
// (the test let it go); false when no pump was installed to take it.
SOLMERION_ROAD_PROBE_EXPORT bool SolmerionProbeHoldRoad() {
  ZHostEventPump* pump = nullptr;
  {
    ZUserInterfaceGuard ui;
    pump = ZHostEventPump::Current();
    int fds[ZHostEventPump::kMaxDescriptors];
    if (pump == nullptr || pump->GetDescriptors(fds, ZHostEventPump::kMaxDescriptors) < 2) return false;
    NoteHeldSystem(fds[1]);
  }
  pump->Run(&HoldHere);
  return true;
}

// On a thread of the host's other than its user-interface thread: a modal
// window of ours over the open editor, shown in this call (a loop nested
// in it, off any fiber) and held inside a timer's expiry of its loop's;
// the window's result once it has returned, or -1 with no editor open.
SOLMERION_ROAD_PROBE_EXPORT int32_t SolmerionProbeHoldNestedLoop() {
  ZUserInterfaceGuard ui;
  ZWindows* gui = ZWindows::Instance();
  ZHostEventPump* pump = ZHostEventPump::Current();
  ZPluginWindow* editor = nullptr;
  if (gui != nullptr)
    for (ZControl* window : gui->Windows)
      if (auto* plugin = dynamic_cast<ZPluginWindow*>(window); plugin != nullptr && window->HasPlatformWindow())
        editor = plugin;
  int fds[ZHostEventPump::kMaxDescriptors];
  if (editor == nullptr || pump == nullptr || pump->GetDescriptors(fds, ZHostEventPump::kMaxDescriptors) < 2)
    return -1;
  NoteHeldSystem(fds[1]);
  ZControl window;
  window.CreateWindow(editor, ZString("Held"), 0, ZPoint{0, 0}, ZSize{40, 30}, false);
  HoldingTimer holding;
  holding.timer.Start(1);
  return window.ShowModal();
}

// Any thread: whether a held road waits inside now.
SOLMERION_ROAD_PROBE_EXPORT bool SolmerionProbeRoadInside() {
  std::lock_guard<std::mutex> guard(gRoadLock);
  return gRoadInside;
}

SOLMERION_ROAD_PROBE_EXPORT void SolmerionProbeLetRoadGo() {
  std::lock_guard<std::mutex> guard(gRoadLock);
  gRoadLetGo = true;
  gRoadChanged.notify_all();
}

// Any thread: 1 while the window system the last held road went into is
// still there, else 0.
SOLMERION_ROAD_PROBE_EXPORT int32_t SolmerionProbeHeldSystems() {
  std::lock_guard<std::mutex> guard(gRoadLock);
  return gHeldFd >= 0 && !gHeldConnection.empty() && DescriptorTarget(gHeldFd) == gHeldConnection ? 1 : 0;
}

// Any thread: the module's window system on the probe's clock, moved on by
// that many milliseconds; false without one.
SOLMERION_ROAD_PROBE_EXPORT bool SolmerionProbeMoveWindowClock(int64_t ms) {
  ZUserInterfaceGuard ui;
  ZWindows* gui = ZWindows::Instance();
  auto* system = gui != nullptr ? dynamic_cast<ZX11WindowSystem*>(gui->WindowSystem()) : nullptr;
  if (system == nullptr) return false;
  system->UseClock(&MovedClockMs);
  gClockShiftMs.fetch_add(ms);
  return true;
}
