// Whole reads and writes of a plain value that one thread writes while
// another reads it without a lock (a state save, the audio thread reading a
// switch): each access is indivisible and orders nothing else. On x86-64
// they are the plain moves (no cost); ThreadSanitizer sees them as atomic.
#pragma once

#include <type_traits>

template <typename T>
inline T RelaxedLoad(const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
  T out;
  __atomic_load(&value, &out, __ATOMIC_RELAXED);
  return out;
}

template <typename T>
inline void RelaxedStore(T& target, T value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
  __atomic_store(&target, &value, __ATOMIC_RELAXED);
}
