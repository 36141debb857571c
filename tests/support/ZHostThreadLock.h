// The test thread as a host's user-interface thread. A host calls into the
// module only while it holds the framework's user-interface lock, so the
// tick service's thread never ticks beside it; headless GUI tests that
// make, show and delete windows on their own thread hold it the same way,
// for the whole test (a listener of the test program takes it before the
// fixture is made and gives it up after the fixture is gone).
//
// A test that waits for real ticks lets them run for a scope (LetTicksRun):
// while the lock is held, the service only retries.
#pragma once

#include <optional>

#include "system/ZTickService.h"

namespace testsupport {

class HostThreadLock {
 public:
  static void Hold() {
    if (!Slot()) Slot().emplace();
  }
  static void Release() { Slot().reset(); }
  static bool Held() { return Slot().has_value(); }

 private:
  static std::optional<ZUserInterfaceGuard>& Slot() {
    static std::optional<ZUserInterfaceGuard> guard;
    return guard;
  }
};

// Gives the test thread's hold up for its scope, and takes it back after.
class LetTicksRun {
 public:
  LetTicksRun() : held_(HostThreadLock::Held()) {
    if (held_) HostThreadLock::Release();
  }
  ~LetTicksRun() {
    if (held_) HostThreadLock::Hold();
  }
  LetTicksRun(const LetTicksRun&) = delete;
  LetTicksRun& operator=(const LetTicksRun&) = delete;

 private:
  bool held_;
};

}  // namespace testsupport
