/*
 * Counts the open enter scopes and notes the last thread to enter, under one lock, so that a check
 * on another thread meanwhile raises.
 */
#include "gui/windows/ZWindowSystem.h"

#include <unistd.h>

#include <cstdio>

#include "core/ZException.h"

int32_t ZWindowSystem::MessageLoopCounter() const {
  ZLockRefGuard guard(counterLock_);
  return counter_;
}

void ZWindowSystem::BuildClassName() {
  // Seven letters, up to 16 digits and the terminator need 24 bytes.
  char digits[32];
  std::snprintf(digits, sizeof digits, "ZWindow%llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
  className_ = ZString::FromCString(digits);
}

ZMessageLoopScope::ZMessageLoopScope(ZWindowSystem& system, Mode mode) : system_(system), mode_(mode) {
  const int64_t thread = static_cast<int64_t>(gettid());
  ZLockRefGuard guard(system.counterLock_);
  if (mode == kEnter) {
    ++system.counter_;
    system.counterThread_ = thread;
  } else if (system.counter_ > 0 && system.counterThread_ != thread) {
    // The recorded thread is never cleared, so it matters only while the counter is above 0.
    throw ZException(ZString("MessageLoopCounter not available."));
  }
}

ZMessageLoopScope::~ZMessageLoopScope() {
  // A check raised no count, so it lowers none.
  if (mode_ != kEnter) return;
  try {
    ZLockRefGuard guard(system_.counterLock_);
    --system_.counter_;
  } catch (...) {
  }
}
