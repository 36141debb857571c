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

// A flag that two threads may set or clear at once without a lock (a value
// part's changed flag: an edit under the user-interface lock beside a
// macro's motion on the audio thread writing the same target): each read
// and write one whole, relaxed atomic access, as above. It orders nothing
// else; a reader learns only that some write set or cleared it.
//
// Cost: a plain byte load or store on x86-64; Take a locked exchange.
class ZSharedFlag {
 public:
  constexpr ZSharedFlag(bool on) : on_(on) {}
  ZSharedFlag(const ZSharedFlag& other) : on_(other) {}
  ZSharedFlag& operator=(const ZSharedFlag& other) { return *this = static_cast<bool>(other); }
  ZSharedFlag& operator=(bool on) {
    StoreShared(on_, on);
    return *this;
  }
  operator bool() const { return LoadShared(on_); }
  // Reads and clears it in one step: a set made meanwhile on another
  // thread is either returned here or stays set (a locked exchange).
  bool Take() { return std::atomic_ref<bool>(on_).exchange(false, std::memory_order_relaxed); }

 private:
  bool on_;
};
