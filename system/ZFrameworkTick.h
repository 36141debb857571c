// The framework's periodic tick, the heartbeat of the user-interface side:
// FPS times a second (25 ms at the default 40), from the first module's
// set-up to the last module's release, whether or not an editor is open.
// The GUI singleton (gui/windows/ZWindows.h) takes this tick over while it
// lives: this object's timer rests, and the GUI's tick fires this tick
// event (FireTick) before it runs the deferred events.
//
// One tick, on the tick service's thread under the framework's
// user-interface lock (system/ZTickService.h):
//   1. denormals-are-zero and flush-to-zero for the calling thread
//   2. the tick event, at once: the host interface objects hand the change
//      notices that their plug-in graphs queued on the audio thread to the
//      deferred events here, and run the rebuilds their graphs deferred;
//      then the programs started without waiting that have ended are
//      collected (ZFile::ReapStartedPrograms)
//   3. the deferred events pending when this step starts, oldest first
//      (ZGlobalPendingEvents): parameter change listeners and the like
// A ZException raised by a tick listener ends that tick silently, anything
// else after a report; the next tick runs every step.
//
// Listeners are added and removed only under the user-interface lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZTimer.h"

struct ZFrameworkTickPayload {
  ZPendingEventList* list;
  void* source;
};

class ZFrameworkTick final : public ZTimerTarget {
 public:
  static constexpr int32_t kDefaultFramesPerSecond = 40;
  static constexpr int32_t kPeriodMs = 1000 / kDefaultFramesPerSecond;

  static ZFrameworkTick& Instance();

  // With the framework's set-up and release (the module registry's lock).
  void Start() { timer_.Start(kPeriodMs); }
  void Stop() { timer_.Stop(); }
  bool Running() const { return timer_.Running(); }

  // One tick; the timer calls it. A host call that leaves deferred work
  // behind (a state load, a new instance) also runs one, under the same
  // lock, so that work is done before the instance's next block whatever
  // the phase of the timer.
  void OnTimer() override;
  // The tick of a host call that settles: as OnTimer, but while a host
  // shows an editor view (ZTickService::HostViews) the deferred events
  // wait for the GUI thread's next tick, so that no editor event runs on
  // whatever thread made the call, nested inside it.
  void Settle();
  // The tick event alone, counted as a tick: for the GUI's tick, which
  // rests this object's timer and runs the other steps itself.
  void FireTick();

  // Ticks run so far (for checks), and how many of them the tick service's
  // thread ran (the others were host calls' own).
  int64_t Count() const { return count_.load(std::memory_order_relaxed); }
  int64_t ServiceCount() const { return serviceCount_.load(std::memory_order_relaxed); }

  ZEvent<ZFrameworkTickPayload> Tick;

  ZFrameworkTick(const ZFrameworkTick&) = delete;
  ZFrameworkTick& operator=(const ZFrameworkTick&) = delete;

 private:
  ZFrameworkTick() : timer_(*this) {}
  void Run(bool deferredEvents);
  ~ZFrameworkTick() = default;

  ZTimer timer_;
  std::atomic<int64_t> count_{0};
  std::atomic<int64_t> serviceCount_{0};
};
