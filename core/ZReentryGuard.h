// Raises a re-entry counter for a scope and lowers it on every way out: a
// nested call that finds the counter above 0 returns at once.
#pragma once

#include <cstdint>

class ZReentryGuard {
 public:
  explicit ZReentryGuard(int32_t& counter) : counter_(counter) { ++counter_; }
  ~ZReentryGuard() {
    if (counter_ > 0) --counter_;
  }
  ZReentryGuard(const ZReentryGuard&) = delete;
  ZReentryGuard& operator=(const ZReentryGuard&) = delete;

 private:
  int32_t& counter_;
};
