#include "system/ZReadWriteLock.h"

#include <sched.h>

#include <immintrin.h>

namespace {

std::atomic<uint64_t> gNextThreadId{1};

// Spins until test() holds or the back-off is used up; the caller tries
// again either way. 64 plain tests, 256 after one pause each, 256 after four
// pauses each, then one yield, or with keepSpinning up to 255 tests after
// sixteen pauses each.
template <typename Test>
void SpinUntil(bool keepSpinning, Test test) {
  for (int i = 0; i < 64; ++i)
    if (test()) return;
  auto round = [&test](int tests, int pauses) {
    for (int i = 0; i < tests; ++i) {
      for (int p = 0; p < pauses; ++p) _mm_pause();
      if (test()) return true;
    }
    return false;
  };
  if (round(256, 1) || round(256, 4)) return;
  if (!keepSpinning) {
    sched_yield();
    return;
  }
  round(255, 16);
}

}  // namespace

uint64_t ZReadWriteLock::CurrentThreadId() {
  thread_local const uint64_t id = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
  return id;
}

bool ZReadWriteLock::Lock(bool wait, int32_t mode, bool keepSpinning) {
  const uint64_t me = CurrentThreadId();
  return mode != 0 ? LockExclusive(wait, keepSpinning, me) : LockShared(wait, keepSpinning, me);
}

bool ZReadWriteLock::FreeForWriter(uint64_t me) const {
  if (writer_.load(std::memory_order_acquire) != 0) return false;
  std::lock_guard<std::mutex> table(readerTableLock_);
  return readers_.IsEmpty() || (readers_.Count() == 1 && readers_[0].thread == me);
}

bool ZReadWriteLock::HoldsRead(uint64_t me) const {
  std::lock_guard<std::mutex> table(readerTableLock_);
  for (const Reader& r : readers_)
    if (r.thread == me) return true;
  return false;
}

bool ZReadWriteLock::AdmitsReader(uint64_t me, bool despiteWriters) const {
  if (writer_.load(std::memory_order_acquire) != 0) return false;
  if (despiteWriters || waitingWriters_.load(std::memory_order_acquire) <= 0) return true;
  return HoldsRead(me);
}

bool ZReadWriteLock::LockExclusive(bool wait, bool keepSpinning, uint64_t me) {
  // Only this thread ever stores its own id, so the unlocked test is exact.
  if (writer_.load(std::memory_order_acquire) == me) {
    writeRecursion_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  waitingWriters_.fetch_add(1, std::memory_order_acq_rel);
  for (;;) {
    {
      std::lock_guard<std::mutex> state(state_);
      if (FreeForWriter(me)) {
        waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
        writeRecursion_.store(1, std::memory_order_relaxed);
        writer_.store(me, std::memory_order_release);
        return true;
      }
      if (!wait) {
        waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
        return false;
      }
    }
    SpinUntil(keepSpinning, [this, me] { return FreeForWriter(me); });
  }
}

bool ZReadWriteLock::LockShared(bool wait, bool keepSpinning, uint64_t me) {
  if (writer_.load(std::memory_order_acquire) == me) {
    AddRead(me);
    return true;
  }
  for (uint32_t attempt = 0;; ++attempt) {
    // Without wait there is one attempt, and it gives way to writers.
    const bool despiteWriters = wait && (attempt & 3) == 3;
    {
      std::lock_guard<std::mutex> state(state_);
      if (AdmitsReader(me, despiteWriters)) {
        AddRead(me);
        return true;
      }
      if (!wait) return false;
    }
    SpinUntil(keepSpinning, [this, me, despiteWriters] { return AdmitsReader(me, despiteWriters); });
  }
}

void ZReadWriteLock::AddRead(uint64_t me) {
  std::lock_guard<std::mutex> table(readerTableLock_);
  for (Reader& r : readers_) {
    if (r.thread == me) {
      ++r.reads;
      return;
    }
  }
  readers_.Add(Reader{me, 1});
}

void ZReadWriteLock::RemoveRead(uint64_t me) {
  std::lock_guard<std::mutex> table(readerTableLock_);
  for (int32_t i = 0; i < readers_.Count(); ++i) {
    if (readers_[i].thread != me) continue;
    // The table keeps its inline room and shrinks its heap block with it.
    if (--readers_[i].reads <= 0) readers_.RemoveAt(i, false, true);
    return;
  }
}

void ZReadWriteLock::Unlock(int32_t mode) {
  std::lock_guard<std::mutex> state(state_);
  if (mode != 0) {
    if (writeRecursion_.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) writer_.store(0, std::memory_order_release);
    return;
  }
  RemoveRead(CurrentThreadId());
}

int32_t ZReadWriteLock::ReadCountOfCaller() const {
  const uint64_t me = CurrentThreadId();
  std::lock_guard<std::mutex> table(readerTableLock_);
  for (const Reader& r : readers_)
    if (r.thread == me) return r.reads;
  return 0;
}

bool ZReadWriteLock::IsWrittenByCaller() const { return writer_.load(std::memory_order_acquire) == CurrentThreadId(); }
