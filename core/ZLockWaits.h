// The waits of one lock, as seen by one watched thread.
//
// A real-time thread must not wait for a lock that another thread can hold
// for long. To show that it does not, a test names the thread it watches
// (the audio thread) and every lock then counts each Lock that the watched
// thread could not take at the first try and so had to wait for: how many,
// how long in total and the longest. Other threads' waits are not counted.
//
// Every wait counted by a lock is counted again in Everywhere(), and the
// framework's plain critical sections count theirs there too: a test that
// cannot reach each lock of a loaded module still sees whether its audio
// thread waited for any of them.
//
// Cost: nothing on a lock taken at once; a wait reads the monotonic clock
// twice (no system call) and updates six atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "core/ZLock.h"

struct ZLockWaitTotals {
  int64_t waits = 0;
  int64_t totalNanoseconds = 0;
  int64_t longestNanoseconds = 0;
};

class ZLockWaits {
 public:
  // The thread whose waits are counted; 0 counts nobody's (the default).
  static void Watch(pthread_t thread);
  static void WatchNobody();
  static bool Watches();
  // Whether the calling thread is the watched one.
  static bool CallerIsWatched();
  static int64_t Now();

  // Called by a lock around a wait of the calling thread: the start time,
  // or -1 when the caller is not watched.
  static int64_t Begin() { return Watches() && CallerIsWatched() ? Now() : -1; }
  void End(int64_t start);

  ZLockWaitTotals Totals() const;
  void Reset();

  // The watched thread's waits for every lock of the framework.
  static ZLockWaits& Everywhere();

 private:
  std::atomic<int64_t> waits_{0};
  std::atomic<int64_t> total_{0};
  std::atomic<int64_t> longest_{0};
};

// The waits of the framework's global lock (ZGlobalLock).
ZLockWaits& ZGlobalLockWaits();

// A critical section that counts the watched thread's waits for it.
class ZCountingCriticalSection : public ZCriticalSection {
 public:
  // The section keeps only the address: the totals are built after it.
  ZCountingCriticalSection() : ZCriticalSection(&waits_) {}
  ZLockWaits& Waits() { return waits_; }

 private:
  ZLockWaits waits_;
};
