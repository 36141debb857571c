#include "platform/ZDenormals.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cfloat>
#include <thread>

namespace denormals_test {

namespace {

// volatile keeps the compiler from folding the arithmetic at build time.
float SmallProduct() {
  volatile float a = FLT_MIN;  // smallest normal float
  volatile float b = 0.25f;
  return a * b;  // a denormal result
}

double SmallProductDouble() {
  volatile double a = DBL_MIN;
  volatile double b = 0.25;
  return a * b;
}

float DenormalOperandTimesOne() {
  volatile float d = FLT_MIN / 8;  // a denormal, computed by the compiler
  volatile float one = 1.0f;
  return d * one;
}

// Each test leaves the modes as it found them.
class ZDenormalsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ZDenormals::SaveModes(); }
  void TearDown() override { ZDenormals::RestoreModes(saved_); }
  uint32_t saved_ = 0;
};

TEST_F(ZDenormalsTest, EachModeHasItsOwnEffect) {
  ZDenormals::SetFlushToZero(false);
  ZDenormals::SetDenormalsAreZero(false);
  EXPECT_FALSE(ZDenormals::FlushToZero());
  EXPECT_FALSE(ZDenormals::DenormalsAreZero());
  EXPECT_EQ(SmallProduct(), FLT_MIN / 4);
  EXPECT_EQ(DenormalOperandTimesOne(), FLT_MIN / 8);

  ZDenormals::SetFlushToZero(true);  // results flushed, operands still read
  EXPECT_TRUE(ZDenormals::FlushToZero());
  EXPECT_FALSE(ZDenormals::DenormalsAreZero());
  EXPECT_EQ(SmallProduct(), 0.0f);
  EXPECT_EQ(SmallProductDouble(), 0.0);

  ZDenormals::SetFlushToZero(false);
  ZDenormals::SetDenormalsAreZero(true);  // operands read as zero
  EXPECT_TRUE(ZDenormals::DenormalsAreZero());
  EXPECT_EQ(DenormalOperandTimesOne(), 0.0f);
  ZDenormals::SetDenormalsAreZero(false);
  EXPECT_EQ(DenormalOperandTimesOne(), FLT_MIN / 8);

  ZDenormals::EnableFlushing();
  EXPECT_TRUE(ZDenormals::FlushToZero());
  EXPECT_TRUE(ZDenormals::DenormalsAreZero());
}

TEST_F(ZDenormalsTest, ScopeFlushesInsideAndRestoresAfter) {
  ZDenormals::RestoreModes(0);
  {
    ZScopedDenormalFlush flush;
    EXPECT_TRUE(ZDenormals::FlushToZero());
    EXPECT_TRUE(ZDenormals::DenormalsAreZero());
    EXPECT_EQ(SmallProduct(), 0.0f);
    EXPECT_EQ(DenormalOperandTimesOne(), 0.0f);
    {
      ZScopedDenormalFlush nested;
      EXPECT_EQ(SmallProduct(), 0.0f);
    }
    // The inner scope found the modes on and leaves them on.
    EXPECT_TRUE(ZDenormals::FlushToZero());
    EXPECT_TRUE(ZDenormals::DenormalsAreZero());
  }
  EXPECT_FALSE(ZDenormals::FlushToZero());
  EXPECT_FALSE(ZDenormals::DenormalsAreZero());
  EXPECT_EQ(SmallProduct(), FLT_MIN / 4);

  // Only one mode on before: exactly that one after.
  ZDenormals::SetDenormalsAreZero(true);
  { ZScopedDenormalFlush flush; }
  EXPECT_FALSE(ZDenormals::FlushToZero());
  EXPECT_TRUE(ZDenormals::DenormalsAreZero());
}

// From each of the four starting modes, with a rounding mode other than the
// default: both modes on after, the rest of the register as it was, and a
// second call (both already on) leaves it all alone.
TEST_F(ZDenormalsTest, EnableFlushingFromEveryStartLeavesTheRestOfTheRegister) {
  const unsigned rounding = _MM_GET_ROUNDING_MODE();
  for (const bool ftz : {false, true})
    for (const bool daz : {false, true}) {
      SCOPED_TRACE(testing::Message() << "flush-to-zero " << ftz << ", denormals-are-zero " << daz);
      _MM_SET_ROUNDING_MODE(_MM_ROUND_UP);
      ZDenormals::SetFlushToZero(ftz);
      ZDenormals::SetDenormalsAreZero(daz);
      const uint32_t before = _mm_getcsr();
      ZDenormals::EnableFlushing();
      EXPECT_TRUE(ZDenormals::FlushToZero());
      EXPECT_TRUE(ZDenormals::DenormalsAreZero());
      EXPECT_EQ(_mm_getcsr(), before | 0x8040u);
      ZDenormals::EnableFlushing();
      EXPECT_EQ(_mm_getcsr(), before | 0x8040u);
      // And back to the start: exactly the modes it began with.
      ZDenormals::RestoreModes((ftz ? 0x8000u : 0u) | (daz ? 0x0040u : 0u));
      EXPECT_EQ(_mm_getcsr(), before);
    }
  _MM_SET_ROUNDING_MODE(rounding);
}

// Restoring touches only the two modes: a rounding mode chosen inside the
// scope survives it.
TEST_F(ZDenormalsTest, RestoreLeavesTheRestOfTheRegister) {
  const unsigned rounding = _MM_GET_ROUNDING_MODE();
  {
    ZScopedDenormalFlush flush;
    _MM_SET_ROUNDING_MODE(_MM_ROUND_TOWARD_ZERO);
  }
  EXPECT_EQ(_MM_GET_ROUNDING_MODE(), static_cast<unsigned>(_MM_ROUND_TOWARD_ZERO));
  _MM_SET_ROUNDING_MODE(rounding);
}

// The modes belong to a thread: switching them off on another thread
// leaves this one's alone.
TEST_F(ZDenormalsTest, ModesArePerThread) {
  ZScopedDenormalFlush flush;
  bool otherFlushed = true;
  std::thread other([&otherFlushed] {
    ZDenormals::SetFlushToZero(false);
    ZDenormals::SetDenormalsAreZero(false);
    otherFlushed = SmallProduct() == 0.0f;
  });
  other.join();
  EXPECT_FALSE(otherFlushed);
  EXPECT_TRUE(ZDenormals::FlushToZero());
  EXPECT_EQ(SmallProduct(), 0.0f);
}

}  // namespace

}  // namespace denormals_test
