// A clock the test moves for the X11 window system's own times (the
// moment after a window hides in which a press is taken for the click that
// closed it, the double click): the monotonic clock plus the time the test
// has moved it on by, the system's while the holder lives. A case that
// needs such a time to pass moves the clock on, never sleeps. Header only.
#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>

#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace testsupport {

class MovedWindowClock {
 public:
  // Longer than the window system's double-click time (500 ms).
  static constexpr int64_t kPastDoubleClickMs = 600;

  explicit MovedWindowClock(ZX11WindowSystem& system) : system_(system) { system_.UseClock(&Now); }
  ~MovedWindowClock() { system_.UseClock(nullptr); }
  MovedWindowClock(const MovedWindowClock&) = delete;
  MovedWindowClock& operator=(const MovedWindowClock&) = delete;

  // Past the moment in which a hidden window swallows clicks.
  void PastClickSuppression() { shiftMs_.fetch_add(ZWindowSystem::kClickSuppressionMs + 1); }
  // Past the time in which a second press makes a double click.
  void PastDoubleClick() { shiftMs_.fetch_add(kPastDoubleClickMs); }

 private:
  static int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + shiftMs_.load();
  }

  static inline std::atomic<int64_t> shiftMs_{0};
  ZX11WindowSystem& system_;
};

}  // namespace testsupport
