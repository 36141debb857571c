// Semaphore locks: a counted wake-up behind the lock interface.
//
// ZSemaphoreLock waits on and releases a semaphore of its own (a count with
// a maximum, kept by a mutex and a condition variable). Lock takes one unit,
// Unlock gives one back; the mode and the spin flag are ignored.
//
// ZCountingSemaphoreLock puts an atomic counter in front of it: the units
// available without touching the semaphore, negative while threads wait.
// Taking and giving back a unit costs one atomic add while nobody waits;
// only a thread that has to wait, and the release that wakes it, reach the
// semaphore. The worker pool wakes its workers through it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/ZLock.h"

class ZSemaphoreLock : public ZLock {
 public:
  static constexpr int32_t kDefaultMaximum = 65535;

  explicit ZSemaphoreLock(int32_t initialCount = 0, int32_t maximumCount = kDefaultMaximum);
  ~ZSemaphoreLock();
  ZSemaphoreLock(const ZSemaphoreLock&) = delete;
  ZSemaphoreLock& operator=(const ZSemaphoreLock&) = delete;

  // Takes one unit: with wait, blocks until one is there (no time limit);
  // without, tries once. True when a unit was taken.
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override;
  // Gives one unit back and wakes one waiter. A release beyond the maximum
  // count is dropped, as a system semaphore refuses it.
  void Unlock(int32_t mode) override;

  // Units held by the semaphore itself (for tests and diagnostics).
  int32_t SemaphoreCount() const;

 protected:
  bool AcquireUnit(bool wait);
  void ReleaseUnit();

 private:
  mutable std::mutex mutex_;
  std::condition_variable available_;
  int32_t count_;
  const int32_t maximum_;
};

class ZCountingSemaphoreLock : public ZSemaphoreLock {
 public:
  // Counter 0, semaphore empty with the default maximum.
  ZCountingSemaphoreLock();

  // With wait: decrements the counter and, when that leaves it negative,
  // waits on the semaphore. Without wait: takes a unit only when the
  // counter is above 0 and otherwise leaves it untouched, so a failed try
  // never counts as a waiter.
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override;
  // Increments the counter; when it was negative, one waiter is woken
  // through the semaphore.
  void Unlock(int32_t mode) override;

  // Units available (negative: the number of waiters).
  int32_t Counter() const { return counter_.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> counter_{0};
};
