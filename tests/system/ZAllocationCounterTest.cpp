// The tests' allocation counter itself: every form of operator new counts,
// and what each form gives can be freed by its delete (the address
// sanitizer build reports a mismatch otherwise).
#include "tests/support/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace allocation_counter_test {

namespace {

struct alignas(64) ZWideBlock {
  float values[16];
};

TEST(ZAllocationCounterTest, EveryFormOfNewCounts) {
  const ZAllocationScope scope;
  delete new int(1);
  delete[] new int[3];
  delete new ZWideBlock;
  delete new (std::nothrow) int(2);
  delete[] new (std::nothrow) int[4];
  delete new (std::nothrow) ZWideBlock;
  EXPECT_EQ(scope.Count(), 6);
}

TEST(ZAllocationCounterTest, AStableSortsTemporaryBufferCountsAndIsFreedAlike) {
  std::vector<int> values(4096);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>((i * 7919) % 4096);
  const ZAllocationScope scope;
  std::stable_sort(values.begin(), values.end());
  EXPECT_GE(scope.Count(), 1);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

}  // namespace

}  // namespace allocation_counter_test
