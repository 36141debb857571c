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
// - At most kReaderSlots threads read at the same time; a further reader
//   waits (or its try fails) until a slot is free.
//
// The whole state is one atomic word (the writer bit and the number of
// reading threads) and a fixed table of reader slots, changed by
// compare-and-swap only: a try (wait false) is a bounded number of atomic
// steps and never blocks, nor does Unlock; neither allocates, and no
// thread-local record is used, so the first Lock on a new thread allocates
// nothing either. A waiting Lock spins with growing pauses, then yields the
// time slice (unless keepSpinning), never a system wait: meant for short
// critical regions. Its wait lasts as long as the holder keeps the lock.
//
// The uncontended write (the audio thread's processing and settings locks
// on every host block) is inline: a load of the writer, one
// compare-and-swap of the free word and two plain stores to take it, three
// loads and three plain stores to leave it, the caller's identity one
// instruction (core/ZThreadIdentity.h). The caller's own write taken again
// (children that share their parent's locks) is inline too: two loads and
// a store. An upgrade of the caller's read, contention and waits go out of
// line, unchanged. Called
// through the lock interface the same code runs behind one indirect call.
// Unlock does not check that the caller holds the lock; an unlock of a read
// the caller does not hold changes nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "core/ZThreadIdentity.h"

class ZReadWriteLock : public ZLock {
 public:
  static constexpr int32_t kReaderSlots = 32;

  ZReadWriteLock() = default;
  ~ZReadWriteLock() = default;
  ZReadWriteLock(const ZReadWriteLock&) = delete;
  ZReadWriteLock& operator=(const ZReadWriteLock&) = delete;

  // mode non-zero: write, else read. Without wait one try. True when held.
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override {
    const uint64_t me = CurrentThreadId();
    if (mode == 0) return LockShared(wait, keepSpinning, me);
    // The caller's own write again (a child sharing its parent's held
    // lock): one more count, as LockExclusive would add. Only this thread
    // stores its id and only the writer touches the count.
    if (writer_.load(std::memory_order_relaxed) == me) {
      writeRecursion_.store(writeRecursion_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      return true;
    }
    // Nobody reads or writes: the one compare-and-swap that TryWrite would
    // make on the free word. Anything else (the caller's read, another
    // thread's) takes the whole road of LockExclusive.
    uint32_t free = 0;
    if (state_.compare_exchange_strong(free, kWriter, std::memory_order_acq_rel, std::memory_order_acquire)) {
      writeRecursion_.store(1, std::memory_order_relaxed);
      writer_.store(me, std::memory_order_relaxed);
      return true;
    }
    return LockExclusive(wait, keepSpinning, me);
  }
  void Unlock(int32_t mode) override {
    if (mode == 0) {
      UnlockShared(CurrentThreadId());
      return;
    }
    if (writer_.load(std::memory_order_relaxed) != CurrentThreadId()) return;
    const int32_t recursion = writeRecursion_.load(std::memory_order_relaxed) - 1;
    writeRecursion_.store(recursion, std::memory_order_relaxed);
    if (recursion > 0) return;
    writer_.store(0, std::memory_order_relaxed);
    // While the writer bit is set no other thread changes the word (readers
    // and writers only compare-and-swap a word without it), so a store
    // releases it.
    state_.store(state_.load(std::memory_order_relaxed) & ~kWriter, std::memory_order_release);
  }

  // The calling thread's reads held, and whether it writes (for tests and
  // assertions).
  int32_t ReadCountOfCaller() const;
  bool IsWrittenByCaller() const;
  // Nobody reads or writes at this moment: a try would take the lock and
  // its release would leave this same free word. One acquiring load, as
  // the try's compare-and-swap acquires.
  bool IsFree() const { return state_.load(std::memory_order_acquire) == 0; }
  // Writers waiting for the lock at this moment.
  int32_t WaitingWriterCount() const { return waitingWriters_.load(std::memory_order_acquire); }
  // The watched thread's waits for this lock (ZLockWaits).
  ZLockWaits& Waits() { return waits_; }

  // A non-zero id of the calling thread, unique among the running threads
  // (the thread's own handle: no thread-local storage).
  static uint64_t CurrentThreadId() { return static_cast<uint64_t>(ZCurrentThread()); }

 private:
  struct Slot {
    std::atomic<uint64_t> thread{0};  // 0 while free
    std::atomic<int32_t> reads{0};    // written by the slot's thread only
  };
  static constexpr uint32_t kWriter = 0x80000000u;
  static constexpr uint32_t kReaderMask = 0x7fffffffu;

  bool LockExclusive(bool wait, bool keepSpinning, uint64_t me);
  bool LockShared(bool wait, bool keepSpinning, uint64_t me);
  void UnlockShared(uint64_t me);
  bool TryWrite(uint64_t me);
  bool TryRead(uint64_t me, bool despiteWriters);
  bool FreeForWriter(uint64_t me) const;
  bool AdmitsReader(bool despiteWriters) const;
  Slot* SlotOf(uint64_t me) const;
  // Counts the caller as a reader and claims a slot; false (and nothing
  // changed) when every slot is taken.
  bool AddReader(uint64_t me);

  std::atomic<uint32_t> state_{0};  // writer bit | reading threads
  std::atomic<uint64_t> writer_{0};  // 0 while nobody writes
  std::atomic<int32_t> writeRecursion_{0};
  std::atomic<int32_t> waitingWriters_{0};
  mutable Slot slots_[kReaderSlots];
  ZLockWaits waits_;
};
