// Every test of the program this file is linked into runs as a host's
// user-interface thread: the framework's lock is held from before its
// fixture is made until after it is gone (tests/support/ZHostThreadLock.h).
#include <gtest/gtest.h>

#include "tests/support/ZHostThreadLock.h"

namespace host_thread_listener {

namespace {

class HostThreadListener final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { testsupport::HostThreadLock::Hold(); }
  void OnTestEnd(const ::testing::TestInfo&) override { testsupport::HostThreadLock::Release(); }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new HostThreadListener());
  return true;
}();

}  // namespace

}  // namespace host_thread_listener
