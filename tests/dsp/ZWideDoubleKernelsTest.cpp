// The wide builds of the double and complex-double kernels against the SSE
// build: every length of the vector steps and their remainders, arrays one
// element past a 64-byte boundary, out of place and in place, bit for bit
// (the ramp: each value one rounding of start + k * step); and the stated
// figures at every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/kernels/ZDoubleKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace wide_double_kernels_test {
namespace {

using kerneltest::Placed;

constexpr int32_t kCounts[] = {0, -1, 1, 3, 7, 8, 9, 15, 16, 17, 33, 257};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bit for bit, any NaN standing for any NaN.
::testing::AssertionResult SameArrays(const double* got, const double* want, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (SameBits(got[i], want[i]) || (std::isnan(got[i]) && std::isnan(want[i]))) continue;
    return ::testing::AssertionFailure() << "at " << i << ": " << got[i] << " against " << want[i];
  }
  return ::testing::AssertionSuccess();
}

// The kernels with one input array, as one call form: (dst, src, n).
struct ArrayKernel {
  const char* name;
  std::function<void(ZCpuTier, double*, const double*, int32_t)> run;
  bool pairs;  // n counts (re, im) pairs
};

template <typename Slot, typename... Args>
std::function<void(ZCpuTier, double*, const double*, int32_t)> Bind(const Slot& slot, Args... args) {
  return [&slot, args...](ZCpuTier tier, double* d, const double* s, int32_t n) {
    kerneltest::Build(slot, tier)(d, s, n, args...);
  };
}

std::vector<ArrayKernel> ArrayKernels() {
  using namespace zkernel;
  return {
      {"clamp", Bind(ClampDouble, -0.75, 1.25), false},
      {"clamp crossed", Bind(ClampDouble, 0.5, -0.5), false},
      {"offset then scale", Bind(OffsetScaleDouble, 0.3, -1.7), false},
      {"scale then offset", Bind(ScaleOffsetDouble, -1.7, 0.3), false},
      {"normalise", Bind(NormalizeComplexDouble), true},
      {"quarter turn", Bind(MultiplyComplexByIDouble), true},
      {"cube", Bind(CubeDouble), false},
      {"fourth power", Bind(FourthPowerDouble), false},
  };
}

// Inputs with what the kernels treat apart: NaN, infinities, signed zeros,
// a zero pair and a pair below the normalisation's floor.
std::vector<double> Inputs(int32_t values, uint32_t seed) {
  std::vector<double> x = kerneltest::Random<double>(values, seed, -3.0, 3.0);
  const double specials[] = {kNaN, 0.0, 0.0, -0.0, 1e-7, -2e-7, std::numeric_limits<double>::infinity(), -1.0};
  for (int32_t i = 0; i < values && i < 8; ++i) x[(i * 37 + 5) % values] = specials[i];
  return x;
}

TEST(WideDoubleKernels, EveryBuildGivesTheSseResultsAtEveryLengthOffsetAndInPlace) {
  for (const ArrayKernel& k : ArrayKernels()) {
    for (const int32_t n : kCounts) {
      const int32_t values = n > 0 ? (k.pairs ? 2 * n : n) : 0;
      const std::vector<double> src = Inputs(values, 91u + static_cast<uint32_t>(values));
      std::vector<double> expected(src);
      if (n > 0) k.run(ZCpuTier::SSE, expected.data(), src.data(), n);
      kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
        for (const int32_t offset : {0, 1}) {
          SCOPED_TRACE(testing::Message() << k.name << " " << name << " n " << n << " offset " << offset);
          Placed<double> input(values, offset, src), out(values, offset, std::vector<double>(values, 7.0));
          k.run(tier, out.data(), input.data(), n);
          EXPECT_TRUE(SameArrays(out.data(), expected.data(), values));
          EXPECT_TRUE(SameArrays(input.data(), src.data(), values)) << "source kept";
          EXPECT_TRUE(out.Intact() && input.Intact());
          Placed<double> inPlace(values, offset, src);
          k.run(tier, inPlace.data(), inPlace.data(), n);
          EXPECT_TRUE(SameArrays(inPlace.data(), expected.data(), values)) << "in place";
          EXPECT_TRUE(inPlace.Intact());
        }
      });
    }
  }
}

TEST(WideDoubleKernels, RampRoundsEachValueOnceInTheWideBuilds) {
  // Steps inexact in binary, so accumulated and single-rounded ramps part.
  struct Ramp {
    double start, step;
  };
  for (const Ramp r : {Ramp{-0.3, 0.1}, Ramp{1e6, -1.0 / 3.0}, Ramp{0.0, 1e-10}}) {
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
      if (tier == ZCpuTier::SSE) return;  // its accumulation: DoubleKernelsTest
      for (const int32_t n : kCounts) {
        for (const int32_t offset : {0, 1}) {
          SCOPED_TRACE(testing::Message() << name << " n " << n << " offset " << offset << " step " << r.step);
          const int32_t values = n > 0 ? n : 0;
          Placed<double> out(values, offset, std::vector<double>(values, 7.0));
          const double next = kerneltest::Build(zkernel::FillRampDouble, tier)(out.data(), n, r.start, r.step);
          for (int32_t k = 0; k < values; ++k) {
            ASSERT_TRUE(SameBits(out[k], std::fma(static_cast<double>(k), r.step, r.start))) << k;
          }
          EXPECT_TRUE(SameBits(next, n > 0 ? std::fma(static_cast<double>(n), r.step, r.start) : r.start));
          EXPECT_TRUE(out.Intact());
        }
      }
    });
  }
}

// Unit in the last place of |v|.
double Ulp(double v) {
  const double a = std::fabs(v);
  return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

TEST(WideDoubleKernels, StatedFiguresHoldInEveryBuild) {
  kerneltest::ForEachTier([](ZCpuTier tier, const char* name) {
    SCOPED_TRACE(name);
    using namespace zkernel;
    double ramp[4];
    EXPECT_EQ(kerneltest::Build(FillRampDouble, tier)(ramp, 4, 0.0, 0.25), 1.0);
    EXPECT_EQ(std::vector<double>(ramp, ramp + 4), (std::vector<double>{0.0, 0.25, 0.5, 0.75}));

    // A NaN passes the clamp in every position of the vector steps.
    std::vector<double> x(19, 2.0);
    for (size_t nanAt : {0u, 3u, 4u, 17u, 18u}) x[nanAt] = kNaN;
    std::vector<double> clamped(x.size());
    kerneltest::Build(ClampDouble, tier)(clamped.data(), x.data(), static_cast<int32_t>(x.size()), -1.0, 1.0);
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(std::isnan(x[i]), std::isnan(clamped[i])) << i;
      if (!std::isnan(x[i])) {
        EXPECT_EQ(clamped[i], 1.0) << i;
      }
    }

    const double minusTwo[5] = {-2.0, -2.0, -2.0, -2.0, -2.0};
    double powers[5];
    kerneltest::Build(CubeDouble, tier)(powers, minusTwo, 5);
    for (const double p : powers) EXPECT_EQ(p, -8.0);
    kerneltest::Build(FourthPowerDouble, tier)(powers, minusTwo, 5);
    for (const double p : powers) EXPECT_EQ(p, 16.0);

    // Five pairs, so that the vector steps and the last pair see them.
    const double pairs[10] = {1.0, 2.0, 1.0, 0.0, 1.0, 2.0, 1.0, 0.0, 1.0, 0.0};
    double turned[10];
    kerneltest::Build(MultiplyComplexByIDouble, tier)(turned, pairs, 5);
    for (int32_t k = 0; k < 5; ++k) {
      const bool unitReal = pairs[2 * k + 1] == 0.0;
      EXPECT_TRUE(SameBits(turned[2 * k], unitReal ? -0.0 : -2.0)) << k;
      EXPECT_EQ(turned[2 * k + 1], 1.0) << k;
    }

    // Unit length within 2 ulps; (0, 0) stays zero; below the floor the pair
    // is scaled by 1e5, so (1e-6, 0) gives (0.1, 0) within its roundings.
    std::vector<double> directions = kerneltest::Random<double>(2 * 37, 5u, -40.0, 40.0);
    directions[6] = directions[7] = 0.0;
    directions[10] = 1e-6;
    directions[11] = 0.0;
    std::vector<double> unit(directions.size());
    kerneltest::Build(NormalizeComplexDouble, tier)(unit.data(), directions.data(), 37);
    for (int32_t k = 0; k < 37; ++k) {
      const double re = unit[2 * k], im = unit[2 * k + 1];
      if (k == 3) {
        EXPECT_TRUE(SameBits(re, 0.0) && SameBits(im, 0.0));
      } else if (k == 5) {
        EXPECT_NEAR(re, 0.1, 2 * Ulp(0.1));  // three roundings: root, quotient, product
        EXPECT_EQ(im, 0.0);
      } else {
        const long double length = std::sqrt(static_cast<long double>(re) * re + static_cast<long double>(im) * im);
        EXPECT_LE(std::fabs(static_cast<double>(length - 1.0L)), 2 * Ulp(1.0)) << k;
      }
    }
  });
}

}  // namespace
}  // namespace wide_double_kernels_test
