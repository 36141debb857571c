// An owning pointer array with the lock its users take around every use.
#pragma once

#include "core/ZArray.h"
#include "core/ZLock.h"

template <typename T>
class ZLockedPointerArray {
 public:
  // Deletes every entry, then the lock goes.
  virtual ~ZLockedPointerArray() { entries_.DeleteAll(false, true); }

  ZCriticalSection& Lock() { return lock_; }
  ZPointerArray<T>& Entries() { return entries_; }

 private:
  // Declared first so it is destroyed last, after the entries.
  ZCriticalSection lock_;
  ZPointerArray<T> entries_;
};
