#include "core/ZLock.h"

#include <unistd.h>

#include <atomic>
#include <new>

#include "core/ZException.h"
#include "core/ZLockWaits.h"

ZCriticalSection::ZCriticalSection(ZLockWaits* waits) : waits_(waits) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

ZCriticalSection::~ZCriticalSection() { pthread_mutex_destroy(&mutex_); }

// A waiting Lock tries first, so that only a real wait is counted.
bool ZCriticalSection::Lock(bool wait, int32_t, bool) {
  if (pthread_mutex_trylock(&mutex_) == 0) return true;
  if (!wait) return false;
  const int64_t start = ZLockWaits::Begin();
  waiters_.fetch_add(1, std::memory_order_acq_rel);
  pthread_mutex_lock(&mutex_);
  waiters_.fetch_sub(1, std::memory_order_acq_rel);
  (waits_ != nullptr ? *waits_ : ZLockWaits::Everywhere()).End(start);
  return true;
}

void ZCriticalSection::Unlock(int32_t) { pthread_mutex_unlock(&mutex_); }

bool ZCriticalSection::HeldByCallingThread() const {
#ifdef __GLIBC__
  // glibc records the owning thread's id in a recursive mutex while any of
  // its locks is held and clears it with the last unlock; read atomically,
  // as other threads write it. Only the caller's own id can match, and only
  // the caller changes whether it does.
  return __atomic_load_n(&mutex_.__data.__owner, __ATOMIC_RELAXED) == static_cast<int>(gettid());
#else
  return true;
#endif
}

// The owner test stands in for the count, which the C library keeps to
// itself; where it keeps no owner (HeldByCallingThread always true) nothing
// is released, as nothing could be told apart.
int32_t ZCriticalSection::ReleaseAll() {
#ifdef __GLIBC__
  int32_t levels = 0;
  while (HeldByCallingThread()) {
    pthread_mutex_unlock(&mutex_);
    ++levels;
  }
  return levels;
#else
  return 0;
#endif
}

void ZCriticalSection::TakeBack(int32_t levels) {
  for (int32_t i = 0; i < levels; ++i) Lock(true, 1, false);
}

namespace {

// The global critical section outlives every static that may lock it: it
// is built in place in the library's own storage and never destroyed, so
// unloading the library leaves nothing of it on the heap.
ZCriticalSection& GlobalSection() {
  alignas(ZCriticalSection) static unsigned char storage[sizeof(ZCriticalSection)];
  static ZCriticalSection* section = new (storage) ZCriticalSection(&ZGlobalLockWaits());
  return *section;
}

std::atomic<bool> gGlobalActive{false};

}  // namespace

ZGlobalLock::ZGlobalLock() : entered_(gGlobalActive.load(std::memory_order_acquire)) {
  if (entered_) GlobalSection().Lock(true, 1, false);
}

ZLockWaits& ZGlobalLockWaits() {
  static ZLockWaits waits;
  return waits;
}

ZGlobalLock::~ZGlobalLock() {
  // Leave what was entered, even when the flag changed meanwhile.
  if (entered_) GlobalSection().Unlock(1);
}

void ZGlobalLock::SetActive(bool active) {
  GlobalSection();
  gGlobalActive.store(active, std::memory_order_release);
}

bool ZGlobalLock::IsActive() { return gGlobalActive.load(std::memory_order_acquire); }

ZLockGuard::ZLockGuard(ZLock* lock, bool wait, int32_t mode) {
  if (!lock) return;
  if (!lock->Lock(wait, mode, false)) throw ZException(ZString("Could not acquire lock."));
  lock_ = lock;
  mode_ = mode;
}

ZLockGuard::~ZLockGuard() {
  if (lock_) lock_->Unlock(mode_);
}

ZLockRefGuard::ZLockRefGuard(ZLock& lock, bool wait, int32_t mode) {
  if (!lock.Lock(wait, mode, false)) throw ZException(ZString("Could not acquire lock."));
  lock_ = &lock;
  mode_ = mode;
}

ZLockRefGuard::~ZLockRefGuard() {
  if (lock_) lock_->Unlock(mode_);
}
