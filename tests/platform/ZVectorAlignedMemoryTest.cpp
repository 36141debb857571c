// The 32-byte aligned allocator.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/vector/ZAlignedMemory.h"

namespace vector_aligned_memory_test {

namespace {

// Allocates blocks of several sizes, checks their addresses, writes them to the last byte and
// frees them, then covers the requests that yield no block.
TEST(ZAlignedMemoryTest, BlocksAreAlignedAndWritable) {
  for (int32_t count : {1, 3, 7, 8, 9, 1000, 65536}) {
    SCOPED_TRACE(count);
    float* f = zvec::AllocateFloats(count);
    double* d = zvec::AllocateDoubles(count);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(zvec::IsVectorAligned(f));
    EXPECT_TRUE(zvec::IsVectorAligned(d));
    std::memset(f, 0x5a, count * sizeof(float));
    std::memset(d, 0x5a, count * sizeof(double));
    zvec::FreeAligned(f);
    zvec::FreeAligned(d);
  }
  void* raw = zvec::AllocateAligned(5);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(zvec::IsVectorAligned(raw));
  // The block is rounded up to whole 32-byte units.
  std::memset(raw, 1, 32);
  zvec::FreeAligned(raw);
}

TEST(ZAlignedMemoryTest, EmptyRequestsGiveNull) {
  EXPECT_EQ(zvec::AllocateAligned(0), nullptr);
  EXPECT_EQ(zvec::AllocateFloats(0), nullptr);
  EXPECT_EQ(zvec::AllocateFloats(-5), nullptr);
  EXPECT_EQ(zvec::AllocateDoubles(-1), nullptr);
  // The largest size_t cannot be rounded up to a multiple of 32 without wrapping round to 0, so
  // the expected answer is null, not a tiny block.
  EXPECT_EQ(zvec::AllocateAligned(static_cast<size_t>(-1)), nullptr);
  zvec::FreeAligned(nullptr);
}

TEST(ZAlignedMemoryTest, AlignmentTestLooksAtTheAddress) {
  alignas(32) static float block[16];
  EXPECT_TRUE(zvec::IsVectorAligned(block));
  // One float is 4 bytes, so this address is 4 past a 32-byte boundary, while block + 8 is exactly
  // 32 bytes on.
  EXPECT_FALSE(zvec::IsVectorAligned(block + 1));
  EXPECT_TRUE(zvec::IsVectorAligned(block + 8));
}

}  // namespace

}  // namespace vector_aligned_memory_test
