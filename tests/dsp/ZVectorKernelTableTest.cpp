#include "dsp/kernels/ZVectorKernelTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace vector_kernel_table_test {

namespace {

// The table as a whole: a slot starts at its dispatcher, the first call
// through it stores the build for the detected level, and the result is the
// one the build gives when called directly.
TEST(VectorKernelTable, FirstCallStoresTheBuildOfTheLevel) {
  for (const int32_t level : {7, 8, 9}) {
    // A build above the processor's level would not run here.
    if (level > ZCpuFeatures::Current().Level()) continue;
    ForceCpuFeatureLevel(level);
    zkernel::AddScaled.Reset();
    std::vector<float> dst = {1, 2, 3, 4, 5}, src = {1, 1, 1, 1, 1};
    zkernel::AddScaled(dst.data(), src.data(), 5, 0.5f);
    EXPECT_EQ(zkernel::AddScaled.Current(), zkernel::AddScaled.Build(KernelTierForLevel(level))) << level;
    EXPECT_EQ(dst, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
  }
  ForceCpuFeatureLevel(-1);
  zkernel::AddScaled.Reset();
}

}  // namespace

}  // namespace vector_kernel_table_test
