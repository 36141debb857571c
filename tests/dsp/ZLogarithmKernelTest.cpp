#include "dsp/kernels/ZLogarithmKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace logarithm_kernel_test {

namespace {

using kerneltest::Guarded;

// Distance from the exact logarithm of the float sum, in units in the last
// place of that logarithm rounded to float.
double UlpsFromExact(float got, float sum) {
  const double exact = std::log(static_cast<double>(sum));
  const float rounded = static_cast<float>(exact);
  const double ulp = std::nextafter(std::fabs(rounded), std::numeric_limits<float>::infinity()) - std::fabs(rounded);
  return std::fabs(static_cast<double>(got) - exact) / ulp;
}

// Every build over every count that reaches each group (16, 8, 4 lanes and
// the values one at a time), out of place and in place, with keys from the
// silence floor to full scale and beyond: each value within the stated
// 1.15 ulp of the exact logarithm (the SSE build, logf, within one), the
// values one at a time exactly logf's, nothing outside the count written.
TEST(LogarithmKernel, EveryBuildStaysWithinItsBoundOfTheExactLogarithm) {
  const float offset = 1e-15f;
  kerneltest::ForEachBuild(zkernel::LogOfSum, [&](auto build, const char* name) {
    const double bound = std::string(name) == "SSE" ? 1.0 : 1.15;
    for (const int32_t n : {0, 1, 3, 4, 5, 7, 8, 12, 15, 16, 19, 23, 28, 31, 32, 100, 1000}) {
      std::vector<float> keys = kerneltest::Random<float>(n, uint32_t(7 + n), 0.0f, 1.0f);
      for (int32_t i = 0; i < n; ++i) keys[size_t(i)] = std::ldexp(keys[size_t(i)], -(i * 7) % 60 + 2);
      if (n > 2) keys[1] = 0.0f;  // silence: the offset's logarithm
      Guarded<float> src(n, keys), dst(n);
      build(dst.data(), src.data(), n, offset);
      build(src.data(), src.data(), n, offset);
      const int32_t alone = std::string(name) == "SSE" ? n : n % 4;
      for (int32_t i = 0; i < n; ++i) {
        const float sum = keys[size_t(i)] + offset;
        ASSERT_LE(UlpsFromExact(dst[i], sum), bound) << name << " n=" << n << " at " << i;
        ASSERT_EQ(src[i], dst[i]) << name << " in place, n=" << n << " at " << i;
        if (i >= n - alone) {
          ASSERT_EQ(dst[i], logf(sum)) << name << " n=" << n << " at " << i;
        }
      }
      ASSERT_TRUE(src.Intact() && dst.Intact()) << name << " n=" << n;
    }
  });
}

// The special values of logf in every lane: zero gives -inf, infinity
// +inf, NaN and negative values NaN.
TEST(LogarithmKernel, SpecialValuesAsTheLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> special = {0.0f, -0.0f, inf, std::numeric_limits<float>::quiet_NaN(), -1.0f, -inf,
                                      1.0f, 0.5f,  0.0f, inf, -2.0f, 1e30f, 0.0f, 2.0f, -0.0f, 3.0f};
  kerneltest::ForEachBuild(zkernel::LogOfSum, [&](auto build, const char* name) {
    std::vector<float> out(special.size());
    build(out.data(), special.data(), int32_t(special.size()), 0.0f);
    for (size_t i = 0; i < special.size(); ++i) {
      const float want = logf(special[i]);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(out[i])) << name << " at " << i;
      } else if (std::isinf(want)) {
        EXPECT_EQ(out[i], want) << name << " at " << i;
      } else {
        EXPECT_LE(UlpsFromExact(out[i], special[i]), 1.15) << name << " at " << i;
      }
    }
  });
}

}  // namespace

}  // namespace logarithm_kernel_test
