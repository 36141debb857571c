// Raises a re-entry counter for a scope and lowers it on every way out: a
// nested call that finds the counter above 0 returns at once. The counter
// is a plain integer, or an atomic one where another thread reads it (a
// call there that finds it raised returns too).
#pragma once

#include <cstdint>

template <typename Counter = int32_t>
class ZReentryGuard {
 public:
  explicit ZReentryGuard(Counter& counter) : counter_(counter) { ++counter_; }
  ~ZReentryGuard() {
    if (counter_ > 0) --counter_;
  }
  ZReentryGuard(const ZReentryGuard&) = delete;
  ZReentryGuard& operator=(const ZReentryGuard&) = delete;

 private:
  Counter& counter_;
};
