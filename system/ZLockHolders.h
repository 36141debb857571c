// Whom the watched thread (ZLockWaits) found holding a reader/writer lock
// while it waited for it: the writing thread, or each reading one, with how
// many of the wait's looks found it there.
//
// A wait's length says how loaded the machine was as much as how long a
// holder kept the lock; who held it says what the wait was behind. A test
// that watches its audio thread reads, after the thread has ended, which
// threads it waited behind (a host's parameter set, never a state load).
//
// Recorded only by the watched thread during a wait it could not avoid
// (one thread: the table has a single writer), so a lock taken at once
// costs nothing. A fixed table: no allocation; pairs beyond it are counted
// as lost.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class ZLockHolders {
 public:
  struct Holder {
    const void* lock;
    uint64_t thread;  // ZReadWriteLock::CurrentThreadId of the holder
    int64_t looks;
  };
  static constexpr int32_t kCapacity = 64;

  // The watched thread, waiting for lock, found thread holding it.
  static void Record(const void* lock, uint64_t thread);
  // The holders found for lock since the last Reset (allocates; not for a
  // real-time thread). Read while the watched thread waits for none.
  static std::vector<Holder> Of(const void* lock);
  // Pairs that found the table full.
  static int64_t Lost();
  // Forgets every pair; while the watched thread waits for none.
  static void Reset();

 private:
  struct Entry {
    std::atomic<const void*> lock{nullptr};
    std::atomic<uint64_t> thread{0};
    std::atomic<int64_t> looks{0};
  };
  static Entry entries_[kCapacity];
  static std::atomic<int32_t> used_;
  static std::atomic<int64_t> lost_;
};
