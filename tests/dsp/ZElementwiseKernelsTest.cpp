#include "dsp/kernels/ZElementwiseKernels.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;
using kerneltest::kLengths;
using kerneltest::Random;

TEST(ElementwiseKernelsTest, AddScaledMatchesTheFormula) {
  ForEachBuild(zkernel::AddScaled, [](auto build, const char* name) {
    for (const float gain : {0.0f, 1.0f, -0.37f, 3.5f}) {
      for (const int32_t n : kLengths) {
        SCOPED_TRACE(testing::Message() << name << " n=" << n << " gain=" << gain);
        const auto src = Random<float>(n, 1);
        const auto acc = Random<float>(n, 2);
        Guarded<float> in(n, src);
        Guarded<float> out(n, acc);
        build(out.data(), in.data(), n, gain);
        EXPECT_TRUE(out.Intact());
        for (int32_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], acc[i] + src[i] * gain) << i;
      }
    }
  });
}

TEST(ElementwiseKernelsTest, AddScaledInPlaceByOneDoubles) {
  for (const int32_t n : kLengths) {
    const auto values = Random<float>(n, 3);
    Guarded<float> data(n, values);
    zkernel::AddScaled(data.data(), data.data(), n, 1.0f);
    EXPECT_TRUE(data.Intact());
    for (int32_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], 2.0f * values[i]) << i;
  }
}

}  // namespace
