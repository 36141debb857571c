// The framework's own driver of the user-interface timers: one service
// thread that ticks every started timer at its period, with no display, no
// editor and no host run loop. On this system no host promises a run loop
// while no view is open, so the framework keeps its own heartbeat.
//
// A tick is the user-interface thread's work, so every tick runs under the
// framework's user-interface lock (ZFrameworkGlobals::WindowLock). Every
// host adapter entry point on the host's user-interface thread takes the
// same lock (ZUserInterfaceGuard), so a timer's work never runs beside a
// host call into the module, and a host call never runs beside a tick. The
// audio thread never takes it.
//
//   Start          from the first module's set-up: starts the thread and
//                  installs the service (ZTimerService::Current); timers
//                  started before it stay idle until started again
//   Stop           from the release of the last module: uninstalls, stops
//                  every timer and joins the thread; no tick after it
//                  returns. Safe while the caller holds the lock: the
//                  thread only ever tries the lock, so it sees the stop
//   StartTimer     (re)starts a timer: first tick one period from now
//   StopTimer      takes the lock, so a tick under way on the service
//                  thread ends first; from a tick (the service thread
//                  itself) the timer is removed at once; a stopped service
//                  takes no lock
//
// Periods are kept on CLOCK_MONOTONIC; a tick that comes late does not make
// up for the missed ones (the next is one period after it). A timer's tick
// is its Tick(); what it raises is caught, reported, and the next tick runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "gui/ZTimer.h"

class ZTickService final : public ZTimerService {
 public:
  // The process's one service; lives as long as the library.
  static ZTickService& Instance();
  // The framework's user-interface lock, which ticks run under.
  static ZLock& Lock();

  void Start();
  void Stop() noexcept;
  bool Running() const;

  void StartTimer(ZTimer& timer, int32_t periodMs) override;
  void StopTimer(ZTimer& timer) override;

  // For checks: the system id of the service thread (0 when stopped), the
  // number of timers started, and whether the caller is the service thread.
  int64_t ThreadId() const;
  int32_t TimerCount() const;
  bool OnServiceThread() const;

  ZTickService(const ZTickService&) = delete;
  ZTickService& operator=(const ZTickService&) = delete;

 private:
  struct Entry {
    ZTimer* timer;
    int32_t periodMs;
    int64_t dueNs;
  };

  ZTickService() = default;
  ~ZTickService();

  // The thread of one start (its generation): ends when a stop has
  // moved the generation on.
  void Run(uint64_t generation);
  // Waits until a timer is due or the service stops; true to go on.
  bool WaitForDue(std::unique_lock<std::mutex>& guard, uint64_t generation);
  // Under the lock: ticks every timer due now, each one at most once.
  void TickDue(uint64_t generation);
  int32_t Find(const ZTimer* timer) const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Entry> entries_;
  std::vector<ZTimer*> due_;  // the timers of one tick, kept for its storage
  std::thread thread_;
  int64_t threadId_ = 0;
  uint64_t generation_ = 0;  // moved on by every stop
  bool running_ = false;
};

// The framework's user-interface lock for the scope of a host entry point
// (or of a test acting as the host's user-interface thread). Recursive.
class ZUserInterfaceGuard {
 public:
  ZUserInterfaceGuard() : guard_(ZTickService::Lock()) {}

 private:
  ZLockRefGuard guard_;
};
