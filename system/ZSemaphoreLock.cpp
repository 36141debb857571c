/*
 * Blocks and wakes threads through a count that, once constructed, is touched only under the
 * mutex. The counting lock settles what it can on its atomic counter and goes on to AcquireUnit or
 * ReleaseUnit only when that counter shows a waiter.
 */
#include "system/ZSemaphoreLock.h"

ZSemaphoreLock::ZSemaphoreLock(int32_t initialCount, int32_t maximumCount)
    : count_(initialCount < 0 ? 0 : initialCount), maximum_(maximumCount < 1 ? 1 : maximumCount) {
  if (count_ > maximum_) count_ = maximum_;
}

ZSemaphoreLock::~ZSemaphoreLock() = default;

bool ZSemaphoreLock::AcquireUnit(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wait) {
    // The count is tested again after each wake-up, since another thread may have taken the unit
    // first.
    available_.wait(lock, [this] { return count_ > 0; });
  } else if (count_ <= 0) {
    return false;
  }
  --count_;
  return true;
}

void ZSemaphoreLock::ReleaseUnit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ >= maximum_) return;
    ++count_;
  }
  available_.notify_one();
}

bool ZSemaphoreLock::Lock(bool wait, int32_t, bool) { return AcquireUnit(wait); }

void ZSemaphoreLock::Unlock(int32_t) { ReleaseUnit(); }

int32_t ZSemaphoreLock::SemaphoreCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

ZCountingSemaphoreLock::ZCountingSemaphoreLock() : ZSemaphoreLock(0, kDefaultMaximum) {}

bool ZCountingSemaphoreLock::Lock(bool wait, int32_t, bool) {
  if (!wait) {
    int32_t seen = counter_.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the counter drops to 0.
    while (seen > 0)
      if (counter_.compare_exchange_weak(seen, seen - 1, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    return false;
  }
  if (counter_.fetch_sub(1, std::memory_order_acquire) - 1 >= 0) return true;
  // This thread is now counted as a waiter; the release that finds the
  // counter negative owes it one unit of the semaphore.
  return AcquireUnit(true);
}

void ZCountingSemaphoreLock::Unlock(int32_t) {
  // The old value decides: -1 posts one unit, which stays counted even if the waiter has not
  // reached AcquireUnit yet.
  if (counter_.fetch_add(1, std::memory_order_release) < 0) ReleaseUnit();
}
