// The GUI's timer queue: every ZTimer of the process while a GUI module
// exists, with due times on the tick service's clock (CLOCK_MONOTONIC).
//
// It drives nothing itself. Joined, it has taken the framework tick
// service's timers over (same periods, same due times) and is the installed
// timer service; the service thread stays the one driver and runs RunDue
// under the user-interface lock at each due time. The message loops run
// RunDue themselves while they hold the lock inside a host call. Leaving
// hands every timer back as it stands. A queue that never joins is driven
// by whoever calls RunDue (tests, on a clock of their own).
//
//   Join        under the lock: the take-over; raises "Could not create
//               temporary background window." when the service cannot hand
//               its timers over (it is not running, or another queue has it)
//   Leave       under the lock: the give-back; nothing when not joined
//   RunDue      under the lock: each timer due at now expires once (its
//               OnTimer); the next due time is one period on, or one period
//               after now for a timer that came late (no catching up). A
//               ZException from a timer is swallowed, anything else
//               reported; the other timers still run
//   RunOneDue   under the lock: the timer due the earliest, when one is due
//               at the queue's clock, expires once as in RunDue (a message
//               loop's one timer message); false when none is due
//   StartTimer  first expiry one period from now; a running timer keeps
//               only the new period
//   StopTimer   takes the lock, so no expiry of the timer is under way when
//               it returns, and none follows
//
// The entries have their own small lock: the service thread reads the next
// due time without the user-interface lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "gui/ZTimer.h"
#include "system/ZTickService.h"

class ZTimerQueue final : public ZTimerService, public ZTickQueue {
 public:
  using Clock = int64_t (*)();

  explicit ZTimerQueue(Clock clock = &ZTickService::NowNs) : clock_(clock) {}
  // Leaves when joined; timers still queued count as stopped.
  ~ZTimerQueue();
  ZTimerQueue(const ZTimerQueue&) = delete;
  ZTimerQueue& operator=(const ZTimerQueue&) = delete;

  void Join();
  void Leave() noexcept;
  bool Joined() const;

  void StartTimer(ZTimer& timer, int32_t periodMs) override;
  void StopTimer(ZTimer& timer) override;
  int64_t NextDueNs() const override;
  void RunDue(int64_t nowNs) override;
  bool RunOneDue();
  // The queue's clock now.
  int64_t Now() const { return clock_(); }

  // For checks.
  int32_t TimerCount() const;
  int64_t DueOf(const ZTimer& timer) const;  // -1 when not queued

 private:
  int32_t Find(const ZTimer* timer) const;
  // With the entries' lock held (released while the timer runs): the
  // entry's next due time set, its timer's expiry run.
  void ExpireEntry(std::unique_lock<std::mutex>& guard, size_t index, int64_t nowNs);

  Clock clock_;
  mutable std::mutex mutex_;
  std::vector<ZTickTimer> entries_;
  std::vector<ZTimer*> due_;  // the timers of one RunDue, kept for its storage
  bool joined_ = false;
};
