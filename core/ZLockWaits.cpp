/*
 * Keeps one process-wide watched thread and three independent counters per instance. A lock
 * brackets a wait with Begin and End; End adds the elapsed nanoseconds to its own counters, then
 * to those of Everywhere().
 */
#include "core/ZLockWaits.h"

#include <ctime>

#include "core/ZThreadIdentity.h"

namespace {

std::atomic<pthread_t> gWatched{0};

}  // namespace

void ZLockWaits::Watch(pthread_t thread) { gWatched.store(thread, std::memory_order_release); }

void ZLockWaits::WatchNobody() { gWatched.store(0, std::memory_order_release); }

bool ZLockWaits::Watches() { return gWatched.load(std::memory_order_relaxed) != 0; }

bool ZLockWaits::CallerIsWatched() {
  const pthread_t watched = gWatched.load(std::memory_order_acquire);
  return watched != 0 && ZSameThread(watched, ZCurrentThread());
}

int64_t ZLockWaits::Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void ZLockWaits::End(int64_t start) {
  if (start < 0) return;
  const int64_t took = Now() - start;
  waits_.fetch_add(1, std::memory_order_relaxed);
  total_.fetch_add(took, std::memory_order_relaxed);
  int64_t longest = longest_.load(std::memory_order_relaxed);
  // A failed exchange reloads longest: with took 50 and longest 40, a 60 stored meanwhile ends the
  // loop and stays.
  while (took > longest && !longest_.compare_exchange_weak(longest, took, std::memory_order_relaxed)) {
  }
  ZLockWaits& everywhere = Everywhere();
  // Without this test the shared instance would call itself without end.
  if (this != &everywhere) everywhere.End(start);
}

ZLockWaits& ZLockWaits::Everywhere() {
  static ZLockWaits waits;
  return waits;
}

ZLockWaitTotals ZLockWaits::Totals() const {
  // Three separate loads: a wait ending meanwhile may show in the count but not yet in the total.
  return ZLockWaitTotals{waits_.load(std::memory_order_relaxed), total_.load(std::memory_order_relaxed),
                         longest_.load(std::memory_order_relaxed)};
}

void ZLockWaits::Reset() {
  waits_.store(0, std::memory_order_relaxed);
  total_.store(0, std::memory_order_relaxed);
  longest_.store(0, std::memory_order_relaxed);
}

