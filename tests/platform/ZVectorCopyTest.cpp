// Copy, move, set, zero and reverse against naive loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/vector/ZVectorCopy.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_copy_test {

namespace {

using zvectest::GuardedArray;

// Fills guarded arrays with random values, runs the copying and filling functions on them and
// compares the result with what the standard library builds from the untouched original. The first
// test sends one destination through Copy, Set and Zero in turn, so each step must overwrite what
// the one before left. Overlapping moves and 64-bit integers have tests of their own.
template <class T>
class ZVectorCopyTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZVectorCopyTest, Precisions);

TYPED_TEST(ZVectorCopyTest, CopySetZeroReverseMatchNaiveLoops) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    const auto x = zvectest::TestValues<T>(n, -5, 5, 9u + static_cast<uint32_t>(n));
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<T> src(x, p.offset[0]), dst(n, p.offset[1]);
      zvec::Copy(src.Data(), dst.Data(), n);
      EXPECT_TRUE(zvectest::Close(dst.Data(), x));
      EXPECT_TRUE(dst.GuardsIntact());
      // Source and destination may be the very same array, which must then keep its values.
      zvec::Copy(src.Data(), src.Data(), n);
      EXPECT_TRUE(zvectest::Close(src.Data(), x));

      zvec::Set(T(2.5), dst.Data(), n);
      EXPECT_TRUE(zvectest::Close(dst.Data(), std::vector<T>(x.size(), T(2.5))));
      EXPECT_TRUE(dst.GuardsIntact());

      // Negative values go in first, so Zero has sign bits to clear as well as values.
      zvec::Set(T(-1), dst.Data(), n);
      zvec::Zero(dst.Data(), n);
      for (int32_t i = 0; i < n; ++i) {
        // The fatal ASSERT forms stop at the first wrong element and avoid a failure for each one.
        // The sign is tested apart because -0 equals 0.
        ASSERT_EQ(dst[i], T(0));
        ASSERT_FALSE(std::signbit(dst[i]));
      }
      EXPECT_TRUE(dst.GuardsIntact());

      GuardedArray<T> r(x, p.offset[0]);
      zvec::Reverse(r.Data(), n);
      EXPECT_TRUE(zvectest::Close(r.Data(), std::vector<T>(x.rbegin(), x.rend())));
      EXPECT_TRUE(r.GuardsIntact());
    }
  }
}

// Move of overlapping ranges in both directions equals a copy through a
// temporary.
TYPED_TEST(ZVectorCopyTest, MoveHandlesOverlapBothWays) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    for (int32_t shift : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(n) + " shift " + std::to_string(shift));
      // The array holds n + shift elements, so both ranges of n, at 0 and at shift, lie inside it.
      const auto x = zvectest::TestValues<T>(n + shift, -5, 5, 21u + static_cast<uint32_t>(n));
      GuardedArray<T> up(x, 1), down(x, 1);
      std::vector<T> wantUp = x, wantDown = x;
      // The references read from x and write elsewhere, so they never overlap. With x = 1 2 3 4, n
      // = 3 and shift = 1, moving up gives 1 1 2 3 and moving down gives 2 3 4 4. A plain forward
      // loop moving up would give 1 1 1 1.
      std::copy(x.begin(), x.begin() + n, wantUp.begin() + shift);
      std::copy(x.begin() + shift, x.begin() + shift + n, wantDown.begin());
      zvec::Move(up.Data(), up.Data() + shift, n);
      zvec::Move(down.Data() + shift, down.Data(), n);
      EXPECT_TRUE(zvectest::Close(up.Data(), wantUp));
      EXPECT_TRUE(zvectest::Close(down.Data(), wantDown));
      EXPECT_TRUE(up.GuardsIntact());
      EXPECT_TRUE(down.GuardsIntact());
    }
  }
}

// 64-bit values are copied bit for bit.
TEST(ZVectorCopyIntTest, Copies64BitValues) {
  const int64_t src[5] = {INT64_MIN, -1, 0, 1, INT64_MAX};
  // One element more than is copied; the last 7 must survive and shows a write past the count.
  int64_t dst[6] = {7, 7, 7, 7, 7, 7};
  zvec::Copy(src, dst, 5);
  EXPECT_EQ(0, std::memcmp(src, dst, sizeof(src)));
  EXPECT_EQ(dst[5], 7);
  zvec::Copy(src, dst, -3);
  EXPECT_EQ(dst[0], INT64_MIN);
}

}  // namespace

}  // namespace vector_copy_test
