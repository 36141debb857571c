#include "dsp/kernels/ZRampKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace ramp_kernels_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;
using kerneltest::kLengths;
using kerneltest::Random;

// A ramp whose every value up to 40 samples is exact in double and in
// float, so the accumulated lanes and the per-sample formula agree to the
// bit and a reference can be compared exactly.
struct Ramp {
  double start;
  double step;
  float At(int32_t k) const { return static_cast<float>(start + k * step); }
};
constexpr Ramp kExactRamps[] = {{0.5, 1.0 / 64}, {-2.0, 0.125}, {3.0, 0.0}, {1.0, -1.0 / 32}};

// Ramps whose values are not exact; the kernels may then round a value to
// the float next to float(start + k * step), never further.
constexpr Ramp kInexactRamps[] = {{0.1, 0.013}, {-0.7, 1.0 / 3.0}, {1e5, -7.77}};

// Equal within one float step of the larger magnitude (two for products).
void ExpectNear(float expected, float actual, float ulps, int32_t k) {
  const float scale = std::max(std::fabs(expected), std::numeric_limits<float>::min());
  EXPECT_LE(std::fabs(expected - actual), ulps * scale * std::numeric_limits<float>::epsilon())
      << "k=" << k << " expected " << expected << " got " << actual;
}

TEST(RampKernelsTest, FillRampWritesTheRampAndReturnsWhatFollows) {
  ForEachBuild(zkernel::FillRamp, [](auto build, const char* name) {
    for (const Ramp ramp : kExactRamps) {
      for (const int32_t n : kLengths) {
        SCOPED_TRACE(testing::Message() << name << " n=" << n << " start=" << ramp.start);
        Guarded<float> out(n, 99.0f);
        const double next = build(out.data(), n, ramp.start, ramp.step);
        EXPECT_TRUE(out.Intact());
        for (int32_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], ramp.At(k)) << k;
        EXPECT_EQ(next, n > 0 ? ramp.start + n * ramp.step : ramp.start);
      }
    }
  });
}

TEST(RampKernelsTest, FillRampOfInexactStepsStaysWithinOneFloatStep) {
  ForEachBuild(zkernel::FillRamp, [](auto build, const char* name) {
    for (const Ramp ramp : kInexactRamps) {
      for (const int32_t n : {1, 7, 8, 9, 17, 33, 1000}) {
        SCOPED_TRACE(testing::Message() << name << " n=" << n << " step=" << ramp.step);
        Guarded<float> out(n);
        const double next = build(out.data(), n, ramp.start, ramp.step);
        EXPECT_TRUE(out.Intact());
        for (int32_t k = 0; k < n; ++k) ExpectNear(ramp.At(k), out[k], 1.0f, k);
        const double exact = ramp.start + n * ramp.step;
        EXPECT_NEAR(next, exact, 1e-12 * std::max(1.0, std::fabs(exact)) * n);
      }
    }
  });
}

// The samples after the last full group of eight restart from
// start + m * step (m samples done, a product) and add step per sample; the
// returned value is the one that would follow, formed the same way. Both
// are pinned to the bit, since a caller carries the result into its next
// call.
TEST(RampKernelsTest, RemainderRestartsFromAProductAndAddsTheStep) {
  for (const Ramp ramp : kInexactRamps) {
    for (const int32_t n : {1, 7, 8, 9, 15, 17, 33, 1003}) {
      const int32_t m = n & ~7;
      double value = m > 0 ? ramp.start + m * ramp.step : ramp.start;
      std::vector<float> expected;
      for (int32_t k = m; k < n; ++k) {
        expected.push_back(static_cast<float>(value));
        value += ramp.step;
      }
      const auto src = Random<float>(n, 77);
      ForEachBuild(zkernel::FillRamp, [&](auto build, const char* name) {
        Guarded<float> out(n);
        EXPECT_EQ(build(out.data(), n, ramp.start, ramp.step), value) << name << " n=" << n;
        for (int32_t k = m; k < n; ++k) EXPECT_EQ(out[k], expected[k - m]) << name << " n=" << n << " k=" << k;
      });
      ForEachBuild(zkernel::MultiplyByRamp, [&](auto build, const char* name) {
        Guarded<float> out(n);
        EXPECT_EQ(build(out.data(), src.data(), n, ramp.start, ramp.step), value) << name << " n=" << n;
        for (int32_t k = m; k < n; ++k) EXPECT_EQ(out[k], expected[k - m] * src[k]) << name << " k=" << k;
      });
    }
  }
}

TEST(RampKernelsTest, FillRampShortCases) {
  float out[5] = {};
  EXPECT_EQ(zkernel::FillRamp(out, 5, 0.0, 0.25), 1.25);
  const float expected[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], expected[k]);
  EXPECT_EQ(zkernel::FillRamp(out, 0, 7.5, 1.0), 7.5);
  EXPECT_EQ(zkernel::FillRamp(out, -3, 7.5, 1.0), 7.5);
  EXPECT_EQ(out[0], 0.0f);
}

// Above 2^24 floats are two apart: odd values round to the even neighbour
// (ties to even) while the double ramp and its result stay exact. Both the
// vector part (n 12) and the remainder alone (n 5) are run.
TEST(RampKernelsTest, FillRampRoundsLargeValuesToNearestEven) {
  const double start = 16777216.0;  // 2^24
  for (const int32_t n : {5, 12}) {
    ForEachBuild(zkernel::FillRamp, [&](auto build, const char* name) {
      Guarded<float> out(n);
      EXPECT_EQ(build(out.data(), n, start, 1.0), start + n) << name;
      for (int32_t k = 0; k < n; ++k) {
        // start + k lies halfway for odd k; the even one of its neighbours wins.
        const double rounded = (k % 2 == 0) ? start + k : start + k + ((k % 4 == 1) ? -1 : 1);
        EXPECT_EQ(out[k], static_cast<float>(rounded)) << name << " k=" << k;
      }
    });
  }
}

TEST(RampKernelsTest, NonFiniteRampValuesAreAppliedAsTheyAre) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const int32_t n : {5, 9}) {
    Guarded<float> out(n);
    zkernel::FillRamp(out.data(), n, inf, 0.0);
    for (int32_t k = 0; k < n; ++k) EXPECT_EQ(out[k], std::numeric_limits<float>::infinity());
    Guarded<float> src(n, 2.0f);
    EXPECT_TRUE(std::isnan(zkernel::MultiplyByRamp(out.data(), src.data(), n, nan, 0.5)));
    for (int32_t k = 0; k < n; ++k) EXPECT_TRUE(std::isnan(out[k])) << k;
  }
}

// dst[k] = float(start + k * step) * src[k], the product of two floats.
TEST(RampKernelsTest, MultiplyByRampMatchesTheFormula) {
  ForEachBuild(zkernel::MultiplyByRamp, [](auto build, const char* name) {
    for (const Ramp ramp : kExactRamps) {
      for (const int32_t n : kLengths) {
        SCOPED_TRACE(testing::Message() << name << " n=" << n << " start=" << ramp.start);
        const auto src = Random<float>(n, 11, -2.0f, 2.0f);
        Guarded<float> in(n, src);
        Guarded<float> out(n, 99.0f);
        const double next = build(out.data(), in.data(), n, ramp.start, ramp.step);
        EXPECT_TRUE(out.Intact());
        for (int32_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], ramp.At(k) * src[k]) << k;
        EXPECT_EQ(next, n > 0 ? ramp.start + n * ramp.step : ramp.start);

        // In place: the same results over the source itself.
        Guarded<float> inPlace(n, src);
        build(inPlace.data(), inPlace.data(), n, ramp.start, ramp.step);
        EXPECT_TRUE(inPlace.Intact());
        EXPECT_EQ(inPlace.Values(), out.Values());
      }
    }
  });
}

TEST(RampKernelsTest, MultiplyByRampWithStepZeroIsAConstantGain) {
  const double start = 0.3;  // not exact in float: every sample uses float(0.3)
  const int32_t n = 19;
  const auto src = Random<float>(n, 5);
  Guarded<float> data(n, src);
  zkernel::MultiplyByRamp(data.data(), data.data(), n, start, 0.0);
  for (int32_t k = 0; k < n; ++k) EXPECT_EQ(data[k], static_cast<float>(start) * src[k]) << k;
}

// Carrying the returned value into the next call continues the ramp.
TEST(RampKernelsTest, MultiplyByRampContinuesAcrossCalls) {
  for (const Ramp ramp : kInexactRamps) {
    const auto src = Random<float>(40, 21);
    std::vector<float> whole(40);
    std::vector<float> split(40);
    const double endWhole = zkernel::MultiplyByRamp(whole.data(), src.data(), 40, ramp.start, ramp.step);
    const double middle = zkernel::MultiplyByRamp(split.data(), src.data(), 20, ramp.start, ramp.step);
    const double endSplit = zkernel::MultiplyByRamp(split.data() + 20, src.data() + 20, 20, middle, ramp.step);
    for (int32_t k = 0; k < 40; ++k) ExpectNear(whole[k], split[k], 2.0f, k);
    EXPECT_NEAR(endWhole, endSplit, 1e-9 * std::max(1.0, std::fabs(endWhole)));
  }
}

TEST(RampKernelsTest, MultiplyByRampOfInexactStepsStaysWithinRounding) {
  ForEachBuild(zkernel::MultiplyByRamp, [](auto build, const char* name) {
    for (const Ramp ramp : kInexactRamps) {
      const int32_t n = 203;
      SCOPED_TRACE(testing::Message() << name << " step=" << ramp.step);
      const auto src = Random<float>(n, 3);
      std::vector<float> out(n);
      build(out.data(), src.data(), n, ramp.start, ramp.step);
      for (int32_t k = 0; k < n; ++k) ExpectNear(ramp.At(k) * src[k], out[k], 2.0f, k);
    }
  });
}

TEST(RampKernelsTest, AddScaledByRampMatchesTheFormula) {
  ForEachBuild(zkernel::AddScaledByRamp, [](auto build, const char* name) {
    for (const Ramp ramp : kExactRamps) {
      for (const int32_t n : kLengths) {
        SCOPED_TRACE(testing::Message() << name << " n=" << n << " start=" << ramp.start);
        const auto src = Random<float>(n, 12);
        const auto acc = Random<float>(n, 13);
        Guarded<float> in(n, src);
        Guarded<float> out(n, acc);
        build(out.data(), in.data(), n, ramp.start, ramp.step);
        EXPECT_TRUE(out.Intact());
        for (int32_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], acc[k] + ramp.At(k) * src[k]) << k;

        Guarded<float> inPlace(n, src);
        build(inPlace.data(), inPlace.data(), n, ramp.start, ramp.step);
        EXPECT_TRUE(inPlace.Intact());
        for (int32_t k = 0; k < inPlace.size(); ++k) EXPECT_EQ(inPlace[k], src[k] + ramp.At(k) * src[k]) << k;
      }
    }
  });
}

TEST(RampKernelsTest, AddScaledByRampOfConstantOneIsAddScaledByOne) {
  for (const int32_t n : kLengths) {
    const auto src = Random<float>(n, 31);
    const auto acc = Random<float>(n, 32);
    Guarded<float> ramped(n, acc);
    Guarded<float> plain(n, acc);
    zkernel::AddScaledByRamp(ramped.data(), src.data(), n, 1.0, 0.0);
    zkernel::AddScaled(plain.data(), src.data(), n, 1.0f);
    EXPECT_TRUE(ramped.Intact());
    EXPECT_EQ(ramped.Values(), plain.Values()) << n;
  }
}

TEST(RampKernelsTest, WeightedSumRampedMatchesTheFormula) {
  const Ramp pairs[][2] = {{{0.5, 1.0 / 64}, {-2.0, 0.125}}, {{3.0, 0.0}, {1.0, -1.0 / 32}}};
  ForEachBuild(zkernel::WeightedSumRamped, [&](auto build, const char* name) {
    for (const auto& pair : pairs) {
      const Ramp ra = pair[0];
      const Ramp rb = pair[1];
      for (const int32_t n : {-5, 0, 1, 3, 4, 5, 7, 8, 9, 17, 33}) {
        SCOPED_TRACE(testing::Message() << name << " n=" << n << " startA=" << ra.start);
        const auto a = Random<float>(n, 41);
        const auto b = Random<float>(n, 42);
        Guarded<float> ga(n, a);
        Guarded<float> gb(n, b);
        Guarded<float> out(n, 99.0f);
        build(out.data(), ga.data(), gb.data(), n, ra.start, ra.step, rb.start, rb.step);
        EXPECT_TRUE(out.Intact());
        std::vector<float> expected(out.size());
        for (int32_t k = 0; k < out.size(); ++k) expected[k] = rb.At(k) * b[k] + ra.At(k) * a[k];
        EXPECT_EQ(out.Values(), expected);

        // Over either source in place.
        Guarded<float> overA(n, a);
        build(overA.data(), overA.data(), gb.data(), n, ra.start, ra.step, rb.start, rb.step);
        EXPECT_EQ(overA.Values(), expected);
        Guarded<float> overB(n, b);
        build(overB.data(), ga.data(), overB.data(), n, ra.start, ra.step, rb.start, rb.step);
        EXPECT_EQ(overB.Values(), expected);
        EXPECT_TRUE(overA.Intact() && overB.Intact());
      }
    }
  });
}

TEST(RampKernelsTest, WeightedSumRampedCrossfadesFromAToB) {
  const float a[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  const float b[5] = {-8.0f, -8.0f, -8.0f, -8.0f, -8.0f};
  float out[5];
  zkernel::WeightedSumRamped(out, a, b, 5, 1.0, -0.25, 0.0, 0.25);
  const float expected[5] = {1.0f, 2.0f * 0.75f - 2.0f, 3.0f * 0.5f - 4.0f, 4.0f * 0.25f - 6.0f, -8.0f};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], expected[k]) << k;
}

}  // namespace

}  // namespace ramp_kernels_test
