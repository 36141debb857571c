#include "dsp/kernels/ZMovingAverageKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace moving_average_kernel_test {

namespace {

using kerneltest::Guarded;

// The moving average exactly as defined: two double running sums, the one
// ahead starting from the float sum of the leading samples, each output
// rounded to float, scaled by float(1/L), then optionally clamped at 0.
std::vector<float> Reference(const std::vector<float>& src, int32_t length, bool clamp) {
  const int32_t n = static_cast<int32_t>(src.size());
  const int32_t behind = length / 2;
  const int32_t lead = (length + 1) / 2;
  double leading = 0.0;
  for (int32_t i = 0; i < std::min(lead, n); ++i) leading += src[i];
  double sumBehind = 0.0;
  double sumAhead = static_cast<float>(leading);
  std::vector<float> out(n);
  const float scale = static_cast<float>(1.0 / length);
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(sumBehind + sumAhead);
    sumBehind = sumBehind + src[i];
    if (i - behind >= 0) sumBehind = sumBehind - src[i - behind];
    sumAhead = sumAhead - src[i];
    if (i + lead < n) sumAhead = sumAhead + src[i + lead];
  }
  for (float& v : out) {
    v = v * scale;
    if (clamp && v < 0.0f) v = 0.0f;
  }
  return out;
}

std::vector<float> Smooth(const std::vector<float>& src, int32_t length, bool clamp) {
  const int32_t n = static_cast<int32_t>(src.size());
  const Guarded<float> in(n, src);
  Guarded<float> out(n);
  zkernel::MovingAverage(out.data(), in.data(), n, length, clamp);
  EXPECT_TRUE(out.Intact());
  return out.Values();
}

// Every length and window, both sides of n >= L (the SSE build splits the
// loop in three there), in every build.
TEST(MovingAverageKernel, MatchesTheDefinitionExactly) {
  kerneltest::ForEachBuild(zkernel::MovingAverage, [](auto build, const char* name) {
    for (const int32_t n : kerneltest::kLengths) {
      for (int32_t length = 1; length <= 12; ++length) {
        for (const bool clamp : {false, true}) {
          const std::vector<float> src = kerneltest::Random<float>(n, 7 + n * 31 + length, -2.0f, 3.0f);
          const Guarded<float> in(n, src);
          Guarded<float> out(n);
          build(out.data(), in.data(), n, length, clamp);
          EXPECT_TRUE(out.Intact()) << name << " n " << n << " L " << length;
          const std::vector<float> expected = Reference(src, length, clamp);
          for (int32_t i = 0; i < std::max(n, 0); ++i)
            ASSERT_EQ(out[i], expected[i]) << name << " n " << n << " L " << length << " i " << i;
        }
      }
    }
  });
}

TEST(MovingAverageKernel, WorkedWindows) {
  struct Case {
    int32_t length;
    std::vector<float> src;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {3, {3, 6, 9, 12}, {3, 6, 9, 7}},             // the last output still divides by 3
      {4, {4, 4, 4, 4, 4, 4}, {2, 3, 4, 4, 4, 3}},  // two samples before i, one after
      {5, {1, 2, 3, 4}, {1.2f, 2, 2, 1.8f}},        // shorter than the window
      {2, {2, 4}, {1, 3}},
      {7, {7}, {1}},
  };
  for (const Case& c : cases) {
    const std::vector<float> out = Smooth(c.src, c.length, false);
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.length << " " << i;
  }
}

TEST(MovingAverageKernel, LengthOneCopiesAndShorterLengthsAreTakenAsOne) {
  const std::vector<float> src = kerneltest::Random<float>(33, 3, -1e6f, 1e6f);
  for (const int32_t length : {1, 0, -1, -3}) EXPECT_EQ(Smooth(src, length, false), src) << length;
}

// Both samples count in both outputs, nothing beyond the array is read
// (the guard cells beside src hold a large marker value).
TEST(MovingAverageKernel, ArrayShorterThanTheLeadReadsOnlyTheArray) {
  const std::vector<float> out = Smooth({1.0f, 4.0f}, 5, false);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 1.0f);
  // A huge window does not overflow its halves.
  const std::vector<float> huge = Smooth({1.0f, 4.0f, 2.0f}, 2147483647, false);
  for (const float v : huge) EXPECT_GE(v, 0.0f);
}

// The first window sum is a float, so 1e8 + 1 loses the 1; once 1e8 has
// left the window, the outputs are a rounding residue of -1 / 3.
TEST(MovingAverageKernel, ClampRemovesNegativeRoundingResidue) {
  const std::vector<float> src = {1e8f, 1.0f, 0.0f, 0.0f, 0.0f};
  const std::vector<float> kept = Smooth(src, 3, false);
  const std::vector<float> clamped = Smooth(src, 3, true);
  EXPECT_EQ(kept, Reference(src, 3, false));
  EXPECT_LT(kept[3], 0.0f);
  EXPECT_LT(kept[4], 0.0f);
  EXPECT_EQ(clamped[3], 0.0f);
  EXPECT_EQ(clamped[4], 0.0f);
  EXPECT_EQ(clamped[0], kept[0]);

  const std::vector<float> tiny = {-1e-9f, 2.0f, -1e-9f};
  EXPECT_EQ(Smooth(tiny, 1, false), tiny);
  EXPECT_EQ(Smooth(tiny, 1, true), (std::vector<float>{0.0f, 2.0f, 0.0f}));
}

TEST(MovingAverageKernel, NonFiniteSamplesSpreadForward) {
  const std::vector<float> out = Smooth({1.0f, 1.0f, NAN, 1.0f, 1.0f, 1.0f}, 3, true);
  EXPECT_FLOAT_EQ(out[0], 2.0f / 3.0f);  // its window ends before the NaN
  for (size_t i = 1; i < out.size(); ++i) EXPECT_TRUE(std::isnan(out[i])) << i;
}

}  // namespace

}  // namespace moving_average_kernel_test
