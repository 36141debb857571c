#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/ZSmoother.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZSmootherBlocksTest {

// The padded weighted average in double, from the smoother's own taps.
std::vector<double> PaddedReference(const ZSmoother& s, const std::vector<float>& x) {
  const auto n = static_cast<int64_t>(x.size());
  const int32_t k = s.HalfWidth();
  std::vector<double> y(x.size(), 0.0);
  for (int64_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= 2 * k; ++j) {
      const int64_t at = std::min(std::max(i + j - k, int64_t{0}), n - 1);
      y[static_cast<size_t>(i)] += double{s.Taps()[j]} * x[static_cast<size_t>(at)];
    }
  return y;
}

// A display-like curve: noise over a slow rise, with one narrow peak, so
// that blocks meet on slopes and on a step.
std::vector<float> Curve(int32_t n) {
  std::vector<float> x = testsupport::Noise(n, 13, 0.25);
  for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] += 0.5f + 0.5f * static_cast<float>(i) / n;
  x[static_cast<size_t>(n / 3)] = 4.0f;
  return x;
}

// The FFT path of the padded smoothing equals the direct sum (and the
// double reference) for the analyzer's widths: Smoothness x 1024 from the
// first FFT half-width up to the largest, 1024 (at 1024 points the narrower
// ones take the circular transform with mended ends, the wider ones blocks
// or one transform). The other lengths take blocks ending in a partial one.
TEST(ZSmootherBlocks, FFTPathEqualsTheDirectSumForTheDisplayWidths) {
  struct Case {
    int32_t n;
    double width, shape;
  } cases[] = {
      {1024, 31.0, 0.0},   {1024, 40.0, 0.0},  {1024, 64.0, 0.0},  {1024, 64.0, 0.5}, {1024, 102.0, 0.0},
      {1024, 205.0, 0.0},  {1024, 512.0, 0.0}, {1024, 1024.0, 0.0}, {1000, 64.0, 0.0}, {3000, 50.0, 0.0},
  };
  for (const Case& c : cases) {
    const std::vector<float> x = Curve(c.n);
    ZSmoother s(1.0);
    s.SetWidth(c.width, c.shape);
    ASSERT_TRUE(s.UsesFFT(true));
    std::vector<float> direct(x.size()), viaFft = x;
    s.Smooth(direct.data(), x.data(), c.n, false);
    s.Smooth(viaFft.data(), viaFft.data(), c.n, true);  // in place
    const std::vector<double> ref = PaddedReference(s, x);
    double worstDirect = 0.0, worstRef = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
      worstDirect = std::max(worstDirect, std::abs(double{viaFft[i]} - direct[i]));
      worstRef = std::max(worstRef, std::abs(viaFft[i] - ref[i]));
    }
    EXPECT_LT(worstDirect, 1e-5) << c.n << " " << c.width << " " << c.shape;
    EXPECT_LT(worstRef, 1e-5) << c.n << " " << c.width << " " << c.shape;
  }
}

// One smoother serving both forms keeps one kernel spectrum, sized for the
// last call: each must re-transform the taps for its own size.
TEST(ZSmootherBlocks, PaddedAndCircularFormsShareOneSmootherWithoutStaleSpectra) {
  const std::vector<float> shape = testsupport::Noise(8192, 21);
  const std::vector<float> curve = Curve(1024);
  ZSmoother shared(64.0), circular(64.0), padded(64.0);
  std::vector<float> a(8192), b(8192), c(1024), d(1024);
  circular.Apply(a.data(), shape.data(), 8192, true);
  padded.Smooth(c.data(), curve.data(), 1024, true);
  for (int32_t round = 0; round < 2; ++round) {
    shared.Apply(b.data(), shape.data(), 8192, true);
    shared.Smooth(d.data(), curve.data(), 1024, true);
    EXPECT_EQ(a, b) << round;
    EXPECT_EQ(c, d) << round;
  }
}

// The display smooths every frame: after the first call at a width, the
// blocked path allocates nothing, also after a width change that keeps
// the block size.
TEST(ZSmootherBlocks, RepeatedDisplaySmoothingAllocatesNothing) {
  std::vector<float> v = Curve(1024);
  ZSmoother s(64.0);
  s.Smooth(v.data(), v.data(), 1024, true);
  ZAllocationScope scope;
  s.Smooth(v.data(), v.data(), 1024, true);
  s.SetWidth(60.0, 0.0);
  s.Smooth(v.data(), v.data(), 1024, true);
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZSmootherBlocksTest
