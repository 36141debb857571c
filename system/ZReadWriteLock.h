// A recursive reader/writer lock behind the lock interface (mode 1 writes,
// mode 0 reads).
//
// - A writer may take the lock again and may read under it; each Lock needs
//   its own Unlock of the same mode.
// - A reader may read again at once, even while writers wait; a thread that
//   is the only reader may become the writer.
// - Writers take precedence over new readers: while a writer waits, a
//   thread that holds no read yet is admitted only on every fourth attempt
//   of a waiting Lock, so a stream of readers cannot starve it for ever and
//   writers cannot starve readers either.
// - Two readers that both try to write wait for each other for ever; a
//   reader that wants to write must be the only one.
//
// Waiting is spinning with growing pauses, then yielding the time slice
// (unless keepSpinning), never a system wait: meant for short critical
// regions. The two internal mutexes are held only for short checks and
// updates. Unlock does not check that the caller holds the lock; an unlock
// of a read the caller does not hold changes nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/ZArray.h"
#include "core/ZLock.h"

class ZReadWriteLock : public ZLock {
 public:
  ZReadWriteLock() = default;
  ~ZReadWriteLock() = default;
  ZReadWriteLock(const ZReadWriteLock&) = delete;
  ZReadWriteLock& operator=(const ZReadWriteLock&) = delete;

  // mode non-zero: write, else read. Without wait one try. True when held.
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override;
  void Unlock(int32_t mode) override;

  // The calling thread's reads held, and whether it writes (for tests and
  // assertions).
  int32_t ReadCountOfCaller() const;
  bool IsWrittenByCaller() const;
  // Writers waiting for the lock at this moment.
  int32_t WaitingWriterCount() const { return waitingWriters_.load(std::memory_order_acquire); }

  // A process-unique, non-zero id of the calling thread.
  static uint64_t CurrentThreadId();

 private:
  struct Reader {
    uint64_t thread;
    int32_t reads;
  };

  bool LockExclusive(bool wait, bool keepSpinning, uint64_t me);
  bool LockShared(bool wait, bool keepSpinning, uint64_t me);
  bool FreeForWriter(uint64_t me) const;
  bool AdmitsReader(uint64_t me, bool despiteWriters) const;
  bool HoldsRead(uint64_t me) const;
  void AddRead(uint64_t me);
  void RemoveRead(uint64_t me);

  std::mutex state_;                      // always exclusive
  mutable std::mutex readerTableLock_;
  ZArray<Reader, 32> readers_;            // under readerTableLock_
  std::atomic<int32_t> writeRecursion_{0};
  std::atomic<int32_t> waitingWriters_{0};
  std::atomic<uint64_t> writer_{0};       // 0 while nobody writes
};
