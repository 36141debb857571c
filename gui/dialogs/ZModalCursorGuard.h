// Lifts the cursor the GUI forces on every window (the wait cursor) while
// a dialog waits for the user: the override is cleared on construction and
// given back on destruction, and the cursor of the foreground framework
// window is brought up to date at both ends. Being a scope object, an
// exception out of the dialog's modal run still gives the cursor back.
//
// User-interface thread.
#pragma once

#include <cstdint>

class ZControl;

class ZModalCursorGuard {
 public:
  // The window the guard was made for (the dialog).
  explicit ZModalCursorGuard(ZControl& window);
  ~ZModalCursorGuard();
  ZModalCursorGuard(const ZModalCursorGuard&) = delete;
  ZModalCursorGuard& operator=(const ZModalCursorGuard&) = delete;

  ZControl& Window() const { return window_; }
  // The override in force before the guard (-1: none).
  int32_t SavedOverride() const { return saved_; }

 private:
  ZControl& window_;
  int32_t saved_ = -1;
};
