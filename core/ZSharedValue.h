// Values that one thread writes while another reads them without a lock
// (a meter's levels and history, fed on the audio thread and read by the
// editor): each access is one whole, relaxed atomic load or store, so a
// reader never sees a torn value, only an older one.
//
// Cost: a plain load or store on x86-64 (aligned 32- and 64-bit values).
#pragma once

#include <atomic>

template <typename T>
inline T LoadShared(const T& value) {
  return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}

template <typename T>
inline void StoreShared(T& value, T newValue) {
  std::atomic_ref<T>(value).store(newValue, std::memory_order_relaxed);
}
