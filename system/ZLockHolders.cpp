/*
 * Counts looks per pair of lock and thread in a fixed array filled from the front, without taking
 * a lock. Record shows a new entry by the release store of used_. Of pairs it with an acquire
 * load, so the entries it walks are completely filled.
 */
#include "system/ZLockHolders.h"

ZLockHolders::Entry ZLockHolders::entries_[ZLockHolders::kCapacity];
std::atomic<int32_t> ZLockHolders::used_{0};
std::atomic<int64_t> ZLockHolders::lost_{0};

void ZLockHolders::Record(const void* lock, uint64_t thread) {
  const int32_t used = used_.load(std::memory_order_relaxed);
  for (int32_t i = 0; i < used; ++i) {
    Entry& e = entries_[i];
    if (e.lock.load(std::memory_order_relaxed) == lock && e.thread.load(std::memory_order_relaxed) == thread) {
      e.looks.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  if (used == kCapacity) {
    // Counts calls, not distinct pairs: a pair without an entry that is found at three looks adds
    // 3.
    lost_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // The only writer: the entry is whole before the count that shows it.
  Entry& e = entries_[used];
  e.lock.store(lock, std::memory_order_relaxed);
  e.thread.store(thread, std::memory_order_relaxed);
  e.looks.store(1, std::memory_order_relaxed);
  used_.store(used + 1, std::memory_order_release);
}

std::vector<ZLockHolders::Holder> ZLockHolders::Of(const void* lock) {
  std::vector<Holder> holders;
  const int32_t used = used_.load(std::memory_order_acquire);
  for (int32_t i = 0; i < used; ++i) {
    const Entry& e = entries_[i];
    if (e.lock.load(std::memory_order_relaxed) == lock)
      holders.push_back({lock, e.thread.load(std::memory_order_relaxed), e.looks.load(std::memory_order_relaxed)});
  }
  return holders;
}

int64_t ZLockHolders::Lost() { return lost_.load(std::memory_order_relaxed); }

void ZLockHolders::Reset() {
  // The entries keep their old values; the count of 0 hides them, and Record overwrites all three
  // fields when it reuses one.
  used_.store(0, std::memory_order_release);
  lost_.store(0, std::memory_order_relaxed);
}
