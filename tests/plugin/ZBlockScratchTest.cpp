// A block's scratch arrays: Count arrays of n floats each, every one
// writable over its whole length without touching another, on the stack up
// to kStackSamples and from the pool beyond, where the arrays are packed
// one after another in the lend.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/ZBlockScratch.h"

namespace block_scratch_test {

namespace {

// Fills every array with its own pattern, then reads them all back: an
// array that overlapped another, or lay short of n floats, would find the
// other's values. Also checks the arrays' order and the first one's
// alignment.
template <int Count>
void ExpectDistinctArrays(int32_t n) {
  ZBlockScratch<Count> scratch(n);
  for (int a = 0; a < Count; ++a) {
    float* x = scratch[a];
    ASSERT_NE(x, nullptr);
    for (int32_t i = 0; i < n; ++i) x[i] = static_cast<float>(a * 100000 + i);
  }
  for (int a = 0; a < Count; ++a) {
    const float* x = scratch[a];
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(x[i], static_cast<float>(a * 100000 + i)) << "array " << a << " at " << i;
    }
    if (a > 0) {
      EXPECT_GE(x, scratch[a - 1] + n) << "array " << a;
    }
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(scratch[0]) % 32, 0u);
}

}  // namespace

TEST(ZBlockScratch, EveryArrayHoldsItsOwnBlockOnTheStackAndFromThePool) {
  // The stack's edge, one past it (the first lend) and a long block; 1 and
  // more arrays.
  const std::vector<int32_t> lengths = {1, 32, ZBlockScratch<1>::kStackSamples, ZBlockScratch<1>::kStackSamples + 1,
                                        3000};
  for (const int32_t n : lengths) {
    SCOPED_TRACE(n);
    ExpectDistinctArrays<1>(n);
    ExpectDistinctArrays<3>(n);
    ExpectDistinctArrays<8>(n);
  }
}

}  // namespace block_scratch_test
