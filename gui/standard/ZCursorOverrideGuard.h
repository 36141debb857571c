// Suspends the cursor the GUI forces on every window (the wait cursor)
// for a scope: cleared on construction, given back on destruction, the
// cursor under the mouse brought up to date at both ends.
//
// User-interface thread.
#pragma once

#include <cstdint>

class ZControl;

class ZCursorOverrideGuard {
 public:
  // The control whose window's cursor is brought up to date.
  explicit ZCursorOverrideGuard(ZControl& control);
  ~ZCursorOverrideGuard();
  ZCursorOverrideGuard(const ZCursorOverrideGuard&) = delete;
  ZCursorOverrideGuard& operator=(const ZCursorOverrideGuard&) = delete;

 private:
  ZControl& control_;
  int32_t saved_ = -1;
};
