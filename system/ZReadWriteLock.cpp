#include "system/ZReadWriteLock.h"

#include <sched.h>

#include "system/ZLockHolders.h"

#include <immintrin.h>

namespace {

// A try repeats its compare-and-swap only while other threads keep changing
// the word; this many times at most, so a try stays bounded.
constexpr int32_t kTryRounds = 16;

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

// Only the slot's own thread stores its id there, so finding it is exact.
ZReadWriteLock::Slot* ZReadWriteLock::SlotOf(uint64_t me) const {
  for (Slot& slot : slots_)
    if (slot.thread.load(std::memory_order_relaxed) == me) return &slot;
  return nullptr;
}

// The caller is counted before it takes a slot and leaves its slot before
// it is uncounted: whoever holds a slot is counted.
bool ZReadWriteLock::AddReader(uint64_t me) {
  for (Slot& slot : slots_) {
    uint64_t expected = 0;
    if (slot.thread.load(std::memory_order_relaxed) == 0 &&
        slot.thread.compare_exchange_strong(expected, me, std::memory_order_acq_rel)) {
      slot.reads.store(1, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

// Free: no writer, and no reader but perhaps the caller (then it is the
// only one counted).
bool ZReadWriteLock::FreeForWriter(uint64_t me) const {
  const uint32_t s = state_.load(std::memory_order_acquire);
  if ((s & kWriter) != 0) return false;
  const uint32_t readers = s & kReaderMask;
  return readers == 0 || (readers == 1 && SlotOf(me) != nullptr);
}

bool ZReadWriteLock::AdmitsReader(bool despiteWriters) const {
  if ((state_.load(std::memory_order_acquire) & kWriter) != 0) return false;
  return despiteWriters || waitingWriters_.load(std::memory_order_acquire) <= 0;
}

bool ZReadWriteLock::TryWrite(uint64_t me) {
  uint32_t s = state_.load(std::memory_order_acquire);
  for (int32_t round = 0; round < kTryRounds; ++round) {
    if ((s & kWriter) != 0) return false;
    const uint32_t readers = s & kReaderMask;
    if (readers > 1 || (readers == 1 && SlotOf(me) == nullptr)) return false;
    if (state_.compare_exchange_weak(s, s | kWriter, std::memory_order_acq_rel, std::memory_order_acquire)) {
      writeRecursion_.store(1, std::memory_order_relaxed);
      writer_.store(me, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

bool ZReadWriteLock::TryRead(uint64_t me, bool despiteWriters) {
  uint32_t s = state_.load(std::memory_order_acquire);
  for (int32_t round = 0; round < kTryRounds; ++round) {
    if ((s & kWriter) != 0) return false;
    if (!despiteWriters && waitingWriters_.load(std::memory_order_acquire) > 0) return false;
    if ((s & kReaderMask) >= static_cast<uint32_t>(kReaderSlots)) return false;
    if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      if (AddReader(me)) return true;
      state_.fetch_sub(1, std::memory_order_acq_rel);
      return false;
    }
  }
  return false;
}

bool ZReadWriteLock::LockExclusive(bool wait, bool keepSpinning, uint64_t me) {
  // Only this thread ever stores its own id, so the test is exact, and only
  // the writer touches the recursion count: no read-modify-write needed.
  if (writer_.load(std::memory_order_relaxed) == me) {
    writeRecursion_.store(writeRecursion_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
  }
  // The uncontended try is one compare-and-swap; only a writer that goes on
  // to wait is counted as waiting (and so holds new readers back).
  if (TryWrite(me)) return true;
  if (!wait) return false;
  waitingWriters_.fetch_add(1, std::memory_order_acq_rel);
  const int64_t start = ZLockWaits::Begin();
  // A watched thread's wait records, at each look that finds the lock
  // taken, whom it waits behind: the writer, else each reader.
  const auto recordHolders = [this, me] {
    const uint64_t writer = writer_.load(std::memory_order_relaxed);
    if (writer != 0 && writer != me) {
      ZLockHolders::Record(this, writer);
      return;
    }
    for (const Slot& slot : slots_) {
      const uint64_t reader = slot.thread.load(std::memory_order_relaxed);
      if (reader != 0 && reader != me) ZLockHolders::Record(this, reader);
    }
  };
  bool held = false;
  while (!held) {
    SpinUntil(keepSpinning, [this, me, start, &recordHolders] {
      if (FreeForWriter(me)) return true;
      if (start >= 0) recordHolders();
      return false;
    });
    held = TryWrite(me);
  }
  waits_.End(start);
  waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}

bool ZReadWriteLock::LockShared(bool wait, bool keepSpinning, uint64_t me) {
  if (Slot* slot = SlotOf(me)) {
    slot->reads.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  // A writer reading under its own write: the writer bit stays, the reader
  // count grows.
  if (writer_.load(std::memory_order_relaxed) == me) {
    state_.fetch_add(1, std::memory_order_acq_rel);
    if (AddReader(me)) return true;
    state_.fetch_sub(1, std::memory_order_acq_rel);
    return false;
  }
  // Without wait there is one attempt, and it gives way to writers.
  if (TryRead(me, false)) return true;
  if (!wait) return false;
  const int64_t start = ZLockWaits::Begin();
  for (uint32_t attempt = 1;; ++attempt) {
    const bool despiteWriters = (attempt & 3) == 3;
    SpinUntil(keepSpinning, [this, despiteWriters, start] {
      if (AdmitsReader(despiteWriters)) return true;
      // A watched thread's wait records the writer it waits behind.
      const uint64_t writer = writer_.load(std::memory_order_relaxed);
      if (start >= 0 && writer != 0) ZLockHolders::Record(this, writer);
      return false;
    });
    if (TryRead(me, despiteWriters)) break;
  }
  waits_.End(start);
  return true;
}

void ZReadWriteLock::UnlockShared(uint64_t me) {
  Slot* slot = SlotOf(me);
  if (slot == nullptr) return;
  if (slot->reads.fetch_sub(1, std::memory_order_relaxed) - 1 > 0) return;
  slot->thread.store(0, std::memory_order_release);
  state_.fetch_sub(1, std::memory_order_release);
}

int32_t ZReadWriteLock::ReadCountOfCaller() const {
  const Slot* slot = SlotOf(CurrentThreadId());
  return slot != nullptr ? slot->reads.load(std::memory_order_relaxed) : 0;
}

bool ZReadWriteLock::IsWrittenByCaller() const { return writer_.load(std::memory_order_relaxed) == CurrentThreadId(); }
