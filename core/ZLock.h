// Mutual exclusion: the lock interface, the recursive critical section,
// the framework's global lock and the scoped guards.
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

// Two operations; mode 1 (any non-zero) is exclusive, 0 shared. Locks are
// destroyed through their own type, never through this interface.
class ZLock {
 public:
  // wait: block until held, else try once. keepSpinning asks a spinning
  // implementation to spin rather than yield. True when the lock is held.
  virtual bool Lock(bool wait, int32_t mode, bool keepSpinning) = 0;
  virtual void Unlock(int32_t mode) = 0;

 protected:
  ZLock() = default;
  ~ZLock() = default;
};

class ZLockWaits;

// Recursive for its owning thread; each Lock needs its own Unlock. A wait
// of the thread that core/ZLockWaits.h watches is counted in the totals
// given (which outlive the section), else in ZLockWaits::Everywhere().
class ZCriticalSection : public ZLock {
 public:
  ZCriticalSection() : ZCriticalSection(nullptr) {}
  explicit ZCriticalSection(ZLockWaits* waits);
  ~ZCriticalSection();
  ZCriticalSection(const ZCriticalSection&) = delete;
  ZCriticalSection& operator=(const ZCriticalSection&) = delete;

  bool Lock(bool wait, int32_t mode, bool keepSpinning) override;
  void Unlock(int32_t mode) override;
  // Whether the calling thread holds it, for checks of a locking rule: read
  // from the owner that the C library keeps in the mutex, so Lock and
  // Unlock pay nothing for it. True where the library keeps none.
  bool HeldByCallingThread() const;
  // Every level the calling thread holds, left at once (0 when it holds
  // none), and taken back again: for a loop that waits for input below
  // nested holders, so that other threads' calls run during the wait.
  int32_t ReleaseAll();
  void TakeBack(int32_t levels);
  // Whether another thread is blocked in Lock now: a holder that keeps the
  // section through a long run of work (a modal loop always busy) lets it in.
  bool HasWaiters() const { return waiters_.load(std::memory_order_acquire) > 0; }

 private:
  pthread_mutex_t mutex_;
  ZLockWaits* waits_;
  std::atomic<int32_t> waiters_{0};
};

// Scoped guard of the framework's one process-wide critical section. It is
// inert until the framework's one-time initialisation activates it and again
// once the shared state starts to be released.
class ZGlobalLock {
 public:
  ZGlobalLock();
  ~ZGlobalLock();
  ZGlobalLock(const ZGlobalLock&) = delete;
  ZGlobalLock& operator=(const ZGlobalLock&) = delete;

  // Called by the framework state at the end of its initialisation (true)
  // and first thing when it releases the shared state (false).
  static void SetActive(bool active);
  static bool IsActive();

 private:
  bool entered_;
};

// Takes the lock (or nothing when it is null) for its lifetime. Raises
// "Could not acquire lock." when Lock fails; nothing is unlocked then.
class ZLockGuard {
 public:
  ZLockGuard(ZLock* lock, bool wait = true, int32_t mode = 1);
  ~ZLockGuard();
  ZLockGuard(const ZLockGuard&) = delete;
  ZLockGuard& operator=(const ZLockGuard&) = delete;

 private:
  ZLock* lock_ = nullptr;
  int32_t mode_ = 1;
};

// Leaves every level of the section that the calling thread holds for its
// lifetime and takes them all back at its end (waiting, counted as any
// wait). Only around a wait that touches nothing the section guards.
class ZLockReleaseAll {
 public:
  explicit ZLockReleaseAll(ZCriticalSection& section) : section_(section), levels_(section.ReleaseAll()) {}
  ~ZLockReleaseAll() { section_.TakeBack(levels_); }
  ZLockReleaseAll(const ZLockReleaseAll&) = delete;
  ZLockReleaseAll& operator=(const ZLockReleaseAll&) = delete;
  int32_t Levels() const { return levels_; }

 private:
  ZCriticalSection& section_;
  int32_t levels_;
};

// As ZLockGuard, for a lock that is never null.
class ZLockRefGuard {
 public:
  ZLockRefGuard(ZLock& lock, bool wait = true, int32_t mode = 1);
  ~ZLockRefGuard();
  ZLockRefGuard(const ZLockRefGuard&) = delete;
  ZLockRefGuard& operator=(const ZLockRefGuard&) = delete;

 private:
  ZLock* lock_ = nullptr;
  int32_t mode_ = 1;
};

// Tries the lock once, exclusively, and holds it for its lifetime when the
// try succeeded; never waits, never raises (audio-thread and host-query use).
class ZTryLockGuard {
 public:
  explicit ZTryLockGuard(ZLock& lock) : lock_(lock), held_(lock.Lock(false, 1, false)) {}
  ~ZTryLockGuard() {
    if (held_) lock_.Unlock(1);
  }
  ZTryLockGuard(const ZTryLockGuard&) = delete;
  ZTryLockGuard& operator=(const ZTryLockGuard&) = delete;
  bool Held() const { return held_; }

 private:
  ZLock& lock_;
  bool held_;
};
