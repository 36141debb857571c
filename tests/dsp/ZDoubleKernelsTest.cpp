#include "dsp/kernels/ZDoubleKernels.h"

#include <gtest/gtest.h>

#include "tests/dsp/ZKernelTestSupport.h"

namespace {

using kerneltest::Guarded;

TEST(DoubleKernelsTest, FillRampWritesAndReturnsTheNextValue) {
  Guarded<double> out(5);
  EXPECT_EQ(zkernel::FillRampDouble(out.data(), 5, 1.0, 0.5), 3.5);
  EXPECT_EQ(out.Values(), (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0}));
  EXPECT_TRUE(out.Intact());
}

TEST(DoubleKernelsTest, ScaleOffsetAppliesTheScaleFirst) {
  Guarded<double> out(1, 0.5);
  zkernel::ScaleOffsetDouble(out.data(), out.data(), 1, 10.0, 2.0);
  EXPECT_EQ(out[0], 7.0);
  EXPECT_TRUE(out.Intact());
}

}  // namespace
