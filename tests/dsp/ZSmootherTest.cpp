/*
 * Checks the circular form of the smoother against sums computed in double, on both its direct and
 * its FFT path. The reference takes the smoother's own taps, so it proves only the summation; the
 * taps themselves are tested separately against the Gaussian formula. Other tests cover what a
 * smoother keeps between calls: the kernel spectrum, which a width change must invalidate, and the
 * buffers, which it must not reallocate.
 */
#include "dsp/ZSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZSmootherTest {

// The circular weighted average in double, from the smoother's own taps.
std::vector<double> CircularReference(const ZSmoother& s, const std::vector<float>& x) {
  const auto n = static_cast<int64_t>(x.size());
  const int32_t k = s.HalfWidth();
  std::vector<double> y(x.size(), 0.0);
  for (int64_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= 2 * k; ++j) {
      // The remainder of a negative number is negative in C++, hence the second wrap: with n = 7
      // and k = 3, the first index is -3, which becomes 4.
      const int64_t at = (((i + j - k) % n) + n) % n;
      y[static_cast<size_t>(i)] += double{s.Taps()[j]} * x[static_cast<size_t>(at)];
    }
  return y;
}

TEST(ZSmoother, KernelIsANormalisedSymmetricGaussianBlendedTowardsFlat) {
  struct Case {
    double width, shape;
    // Each count is twice the width rounded up, plus one: 30.5 gives a half-width of 31 and so 63
    // taps.
    int32_t taps;
  } cases[] = {{256.0, 0.0, 513}, {30.5, 0.0, 63}, {4.0, 0.5, 9}, {3.0, 1.0, 7}};
  for (const Case& c : cases) {
    ZSmoother s(1.0);
    s.SetWidth(c.width, c.shape);
    ASSERT_EQ(s.TapCount(), c.taps) << c.width;
    const int32_t k = s.HalfWidth();
    double sum = 0.0;
    for (int32_t j = 0; j < c.taps; ++j) sum += s.Taps()[j];
    EXPECT_NEAR(sum, 1.0, 1e-6) << c.width;
    // The unscaled centre is 1, so the normaliser is the factor that takes a tap back to its
    // unscaled height.
    EXPECT_NEAR(s.Taps()[k] * s.Normaliser(), 1.0, 1e-6);
    for (int32_t j = 1; j <= k; ++j) {
      EXPECT_EQ(s.Taps()[k - j], s.Taps()[k + j]);
      // At half the width the Gaussian has fallen to 1/e: for width 4, shape 0.5 and j = 2, the
      // blend is 0.368 * 0.5 + 0.5 = 0.684.
      const double gauss = std::exp(-std::pow(2.0 * j / c.width, 2.0));
      EXPECT_NEAR(s.Taps()[k - j] * s.Normaliser(), gauss * (1.0 - c.shape) + c.shape, 1e-6) << j;
    }
  }
}

TEST(ZSmoother, CircularSmoothingMatchesTheWrappedSumOnBothPaths) {
  struct Case {
    int32_t n;
    double width;
    bool allowFFT;
  } cases[] = {
      {8192, 256.0, true},  // the generator's widest, FFT
      {8192, 256.0, false}, // the same directly
      {1000, 40.0, true},   // not a power of two
      {7, 3.0, false},      // short
      {5, 35.0, true},      // the kernel wraps the array several times
  };
  for (const Case& c : cases) {
    const std::vector<float> x = testsupport::Noise(c.n, 7);
    ZSmoother s(1.0);
    s.SetWidth(c.width, 0.0);
    std::vector<float> y(x.size());
    s.Apply(y.data(), x.data(), c.n, c.allowFFT);
    // The FFT size stays 0 when the direct sum ran, so this pins the path taken: permission alone
    // isn't enough, the half-width must reach 31.
    EXPECT_EQ(s.FFTSize() != 0, c.allowFFT && s.HalfWidth() >= 31) << c.n;
    const std::vector<double> ref = CircularReference(s, x);
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::abs(y[i] - ref[i]));
    EXPECT_LT(worst, 1e-6) << c.n << " " << c.width << " fft " << c.allowFFT;
  }
}

TEST(ZSmoother, FFTAndDirectSumsAgreeInPlace) {
  const std::vector<float> x = testsupport::Noise(8192, 3);
  std::vector<float> viaFFT = x, direct = x;
  ZSmoother a(256.0), b(256.0);
  a.Apply(viaFFT.data(), viaFFT.data(), 8192, true);
  b.Apply(direct.data(), direct.data(), 8192, false);
  // The next power of two above 8192 + 2 * 256 = 8704.
  EXPECT_EQ(a.FFTSize(), 16384);
  EXPECT_LT(testsupport::MaxAbsDifference(viaFFT.data(), direct.data(), 8192), 1e-6);
}

// A new width at the same FFT size must transform its own taps, not reuse
// the spectrum of the old ones.
TEST(ZSmoother, ANewWidthAtTheSameSizeRebuildsTheKernelSpectrum) {
  const std::vector<float> x = testsupport::Noise(8192, 11);
  ZSmoother reused(256.0);
  std::vector<float> y(8192), fresh(8192);
  reused.Apply(y.data(), x.data(), 8192, true);
  reused.SetWidth(128.0, 0.0);
  // Changing the width resets the size to 0 until the next FFT call prepares it again.
  EXPECT_EQ(reused.FFTSize(), 0);
  reused.Apply(y.data(), x.data(), 8192, true);
  ZSmoother other(128.0);
  other.Apply(fresh.data(), x.data(), 8192, true);
  // Exact equality also requires the constructor's default shape to match the explicit 0.0.
  EXPECT_EQ(testsupport::MaxAbsDifference(y.data(), fresh.data(), 8192), 0.0);
}

// One period of a sine through a circular smoothing stays a sine; its gain
// is the kernel's DFT at bin 1.
TEST(ZSmoother, ASineOfOnePeriodKeepsItsShapeAndTakesTheKernelsGain) {
  const int32_t n = 8192;
  const std::vector<float> x = testsupport::Sine(n, 1.0, n);
  // With a half-width of 20 the first width takes the direct sum, the second the FFT.
  for (double width : {20.0, 256.0}) {
    ZSmoother s(width);
    std::vector<float> y(x.size());
    s.Apply(y.data(), x.data(), n, true);
    const int32_t k = s.HalfWidth();
    double gain = 0.0;
    // The cosine alone is enough, since the sine terms cancel between the symmetric taps.
    for (int32_t j = -k; j <= k; ++j) gain += double{s.Taps()[j + k]} * std::cos(2.0 * std::numbers::pi * j / n);
    double worst = 0.0;
    for (int32_t i = 0; i < n; ++i)
      worst = std::max(worst, std::abs(y[static_cast<size_t>(i)] - gain * std::sin(2.0 * std::numbers::pi * i / n)));
    EXPECT_LT(worst, 1e-5) << width;
  }
}

TEST(ZSmoother, WidthsUpToOneOrNotANumberOnlyCopy) {
  const std::vector<float> x = testsupport::Noise(64, 5);
  for (double width : {1.0, 0.5, 0.0, -4.0, std::nan("")}) {
    ZSmoother s(width);
    // The filler lies outside the expected result, so an output left unwritten fails.
    std::vector<float> y(64, 9.0f);
    s.Apply(y.data(), x.data(), 64, true);
    EXPECT_EQ(y, x) << width;
  }
}

TEST(ZSmoother, ApplyAllocatesNothingOncePrepared) {
  ZSmoother s(256.0);
  s.PrepareSize(8192, true);
  std::vector<float> x = testsupport::Noise(8192, 2);
  // Counting starts after the preparation and the input's own allocation.
  ZAllocationScope scope;
  s.Apply(x.data(), x.data(), 8192, true);
  s.SetWidth(100.0, 0.0);  // smaller kernel, same FFT size
  s.Apply(x.data(), x.data(), 8192, true);
  s.Apply(x.data(), x.data(), 8192, false);
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZSmootherTest
