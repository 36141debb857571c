/*
 * Checks the double-precision kernels in zkernel (ramp fill, clamp, scale and offset, powers and
 * complex pairs) against formulas written out in plain C++. The sweep tests go through
 * ForEachBuild, which hands over a build and its name, and repeat the lengths in kLengths. Inputs
 * and outputs sit in Guarded buffers, whose Intact() is checked after the call, and results are
 * compared by ExpectSameValues, down to the sign of zero. The remaining tests call a kernel
 * directly with small hand-computed inputs. No state passes between tests.
 */
#include "dsp/kernels/ZDoubleKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace double_kernels_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;
using kerneltest::kLengths;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares representations, not values: -0.0 and 0.0 differ here although == calls them equal, and
// two NaNs match only if their payloads agree. That is why the caller tests for NaN separately.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Elementwise equality that also tells -0.0 from 0.0 and accepts NaN for NaN.
void ExpectSameValues(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  // A fatal assertion, because the loop below indexes both vectors by the length of got. It leaves
  // only this helper; the calling test carries on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    const bool bothNaN = std::isnan(got[i]) && std::isnan(want[i]);
    EXPECT_TRUE(bothNaN || SameBits(got[i], want[i])) << what << " at " << i << ": " << got[i] << " vs " << want[i];
  }
}

// The ramp as the reference build forms it: two lanes that each advance by
// twice the step per store, then a remainder that restarts from a product.
std::vector<double> AccumulatedRamp(int32_t n, double start, double step, double* next) {
  std::vector<double> values;
  // Clearing the low two bits rounds down to a multiple of four: n = 7 gives 4, n = 3 gives 0. A
  // zero or negative n also gives 0, so neither loop runs and next comes out as start.
  const int32_t groups = n > 0 ? (n & ~3) : 0;
  double lanes[2] = {start, start + step};
  for (int32_t k = 0; k < groups; k += 2) {
    values.push_back(lanes[0]);
    values.push_back(lanes[1]);
    // Each lane adds up its own rounding errors, so the order of additions matters to the last
    // bit. Computing start + k * step here would give slightly different values and fail the exact
    // comparison.
    lanes[0] += 2.0 * step;
    lanes[1] += 2.0 * step;
  }
  // The remainder does not continue from the lanes. With n = 7 it starts at start + 4 * step,
  // stores three values by repeated addition and leaves v as the returned next value. When n is a
  // multiple of four, next is this product itself.
  double v = start + static_cast<double>(groups) * step;
  for (int32_t k = groups; k < n; ++k) {
    values.push_back(v);
    v += step;
  }
  *next = v;
  return values;
}

// The ramp as the wide builds form it: each value rounded once.
std::vector<double> FusedRamp(int32_t n, double start, double step, double* next) {
  std::vector<double> values;
  // std::fma rounds once, after the exact product and sum, so element k depends on no earlier
  // element and no error builds up along the ramp.
  for (int32_t k = 0; k < n; ++k) values.push_back(std::fma(static_cast<double>(k), step, start));
  *next = n > 0 ? std::fma(static_cast<double>(n), step, start) : start;
  return values;
}

TEST(DoubleKernelsTest, FillRampMatchesTheAccumulatedReferenceAtEveryLength) {
  // A step that is not exact in binary, so accumulation and products differ.
  const double start = -0.3, step = 0.1;
  ForEachBuild(zkernel::FillRampDouble, [&](auto build, const char* name) {
    // The expected rounding depends on the build: the one equal to the SSE tier's is held to
    // AccumulatedRamp, any other to FusedRamp. A build that forms its ramp in a third way needs
    // its own reference here, since the comparison below is exact.
    const bool accumulates = build == kerneltest::Build(zkernel::FillRampDouble, ZCpuTier::SSE);
    for (const int32_t n : kLengths) {
      Guarded<double> out(n);
      double expectedNext = 0.0;
      const std::vector<double> expected = accumulates ? AccumulatedRamp(n, start, step, &expectedNext)
                                                       : FusedRamp(n, start, step, &expectedNext);
      const double next = build(out.data(), n, start, step);
      ExpectSameValues(out.Values(), expected, std::string(name) + " n=" + std::to_string(n));
      EXPECT_EQ(next, expectedNext) << name << " n=" << n;
      EXPECT_TRUE(out.Intact()) << name << " n=" << n;
      // However formed, every value is the ramp up to a few roundings.
      for (int32_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], start + k * step, 1e-14);
      // An empty ramp must hand back start unchanged, so a caller that chains ramps through the
      // returned value does not move.
      if (n <= 0) {
        EXPECT_EQ(next, start);
      }
    }
  });
}

// Start and step are exact in binary here, so accumulated and fused ramps agree and plain equality
// is valid. The return value is the element after the last one: 1.0 + 5 * 0.5 = 3.5.
TEST(DoubleKernelsTest, FillRampExactSteps) {
  Guarded<double> out(5);
  EXPECT_EQ(zkernel::FillRampDouble(out.data(), 5, 1.0, 0.5), 3.5);
  EXPECT_EQ(out.Values(), (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0}));
  EXPECT_TRUE(out.Intact());
  // The circle of a pad control: angles 0, 2π/6, ... and the angle after.
  const double twoPi = 6.283185307179586;
  Guarded<double> angles(6);
  EXPECT_NEAR(zkernel::FillRampDouble(angles.data(), 6, 0.0, twoPi / 6), twoPi, 1e-15);
  EXPECT_EQ(angles[0], 0.0);
  EXPECT_NEAR(angles[3], twoPi / 2, 1e-15);
}

// The kernels of shape (dst, src, n, a, b) and (dst, src, n) with the
// element formula written out in the test.
struct ScalarCase {
  const char* name;
  // Held by reference, so the slot must outlive the case. The element function repeats a and b as
  // literals, and the two must be changed together.
  const ZKernelSlot<void(double*, const double*, int32_t, double, double)>& slot;
  double a, b;
  std::function<double(double)> element;
};

struct UnaryCase {
  const char* name;
  const ZKernelSlot<void(double*, const double*, int32_t)>& slot;
  std::function<double(double)> element;
};

// min and max as minpd and maxpd take them: the second operand on NaN.
double MinSecond(double a, double b) { return a < b ? a : b; }
// Operand order decides the NaN result. In max(lo, min(hi, x)) with x NaN, both comparisons are
// false and both calls return their second operand, so NaN passes through; swapping the operands
// would return a bound instead.
double MaxSecond(double a, double b) { return a > b ? a : b; }

// The crossed clamp has low 0.75 above high 0.25: the minimum is at most 0.25, the maximum with
// 0.75 is then 0.75, so the low bound wins whatever finite x is.
std::vector<ScalarCase> ScalarCases() {
  return {
      {"Clamp", zkernel::ClampDouble, -0.25, 0.5, [](double x) { return MaxSecond(-0.25, MinSecond(0.5, x)); }},
      {"ClampCrossed", zkernel::ClampDouble, 0.75, 0.25, [](double) { return 0.75; }},
      {"OffsetScale", zkernel::OffsetScaleDouble, 0.3, -1.7, [](double x) { return (x + 0.3) * -1.7; }},
      {"ScaleOffset", zkernel::ScaleOffsetDouble, -1.7, 0.3, [](double x) { return x * -1.7 + 0.3; }},
  };
}

// Grouping is part of the expectation because results are compared bit for bit: (x * x) * (x * x)
// can round differently from x * x * x * x.
std::vector<UnaryCase> UnaryCases() {
  return {
      {"Cube", zkernel::CubeDouble, [](double x) { return x * x * x; }},
      {"FourthPower", zkernel::FourthPowerDouble, [](double x) { return (x * x) * (x * x); }},
  };
}

TEST(DoubleKernelsTest, ElementwiseKernelsMatchTheirFormulaIntoSeparateArraysAndInPlace) {
  for (const ScalarCase& c : ScalarCases()) {
    ForEachBuild(c.slot, [&](auto build, const char* tier) {
      for (const int32_t n : kLengths) {
        const std::string what = std::string(c.name) + " " + tier + " n=" + std::to_string(n);
        const std::vector<double> src = kerneltest::Random<double>(n, 11u + n, -2.0, 2.0);
        std::vector<double> expected(src);
        for (double& x : expected) x = c.element(x);
        Guarded<double> input(n, src), out(n);
        build(out.data(), input.data(), n, c.a, c.b);
        ExpectSameValues(out.Values(), expected, what);
        // Catches a kernel that writes through its source pointer when the arrays are separate.
        ExpectSameValues(input.Values(), src, what + " source kept");
        Guarded<double> inPlace(n, src);
        // Source and destination are the same array, so a kernel that stores an element before it
        // has finished reading it would give wrong values here though the separate-array run
        // passes.
        build(inPlace.data(), inPlace.data(), n, c.a, c.b);
        ExpectSameValues(inPlace.Values(), expected, what + " in place");
        EXPECT_TRUE(out.Intact() && inPlace.Intact()) << what;
      }
    });
  }
  for (const UnaryCase& c : UnaryCases()) {
    ForEachBuild(c.slot, [&](auto build, const char* tier) {
      for (const int32_t n : kLengths) {
        const std::string what = std::string(c.name) + " " + tier + " n=" + std::to_string(n);
        const std::vector<double> src = kerneltest::Random<double>(n, 23u + n, -3.0, 3.0);
        std::vector<double> expected(src);
        for (double& x : expected) x = c.element(x);
        Guarded<double> input(n, src), out(n);
        build(out.data(), input.data(), n);
        ExpectSameValues(out.Values(), expected, what);
        Guarded<double> inPlace(n, src);
        build(inPlace.data(), inPlace.data(), n);
        ExpectSameValues(inPlace.Values(), expected, what + " in place");
        EXPECT_TRUE(out.Intact() && inPlace.Intact()) << what;
      }
    });
  }
}

// Expected values are literals rather than a second formula, which guards against a mistake shared
// by kernel and reference. For example, 0.25 on the range -4 to 20 gives 0.25 * 24 - 4 = 2.
TEST(DoubleKernelsTest, KnownValues) {
  struct Case {
    const char* name;
    std::function<void(double*, const double*, int32_t)> run;
    std::vector<double> in, out;
  };
  using zkernel::ClampDouble;
  const std::vector<Case> cases = {
      {"clamp to 0..1", [](double* d, const double* s, int32_t n) { ClampDouble(d, s, n, 0.0, 1.0); },
       {-2.0, 0.5, 7.0}, {0.0, 0.5, 1.0}},
      {"clamp with low above high", [](double* d, const double* s, int32_t n) { ClampDouble(d, s, n, 2.0, 1.0); },
       {-2.0, 1.5, 7.0}, {2.0, 2.0, 2.0}},
      {"clamp passes NaN", [](double* d, const double* s, int32_t n) { ClampDouble(d, s, n, 0.0, 1.0); },
       {kNaN, 0.25, kNaN, kNaN, kNaN}, {kNaN, 0.25, kNaN, kNaN, kNaN}},
      {"clamp passes NaN when crossed",
       [](double* d, const double* s, int32_t n) { ClampDouble(d, s, n, 3.0, 1.0); }, {kNaN, kNaN, kNaN, kNaN, kNaN},
       {kNaN, kNaN, kNaN, kNaN, kNaN}},
      {"offset then scale",
       [](double* d, const double* s, int32_t n) { zkernel::OffsetScaleDouble(d, s, n, 1.0, 0.5); },
       {-1.0, 0.0, 1.0}, {0.0, 0.5, 1.0}},
      {"scale then offset",
       [](double* d, const double* s, int32_t n) { zkernel::ScaleOffsetDouble(d, s, n, 10.0, 2.0); }, {0.5}, {7.0}},
      {"normalised range to values",
       [](double* d, const double* s, int32_t n) { zkernel::ScaleOffsetDouble(d, s, n, 20.0 - -4.0, -4.0); },
       {0.0, 0.25, 1.0}, {-4.0, 2.0, 20.0}},
      {"cube", [](double* d, const double* s, int32_t n) { zkernel::CubeDouble(d, s, n); }, {-2.0, 0.5}, {-8.0, 0.125}},
      {"fourth power", [](double* d, const double* s, int32_t n) { zkernel::FourthPowerDouble(d, s, n); },
       {-2.0, 0.5}, {16.0, 0.0625}},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.in.size());
    Guarded<double> in(n, c.in), out(n);
    c.run(out.data(), in.data(), n);
    ExpectSameValues(out.Values(), c.out, c.name);
    EXPECT_TRUE(out.Intact()) << c.name;
  }
}

// Pairs: n pairs are 2n doubles.
std::vector<double> NormalizedReference(const std::vector<double>& src) {
  std::vector<double> out(src.size());
  // The vector holds re, im, re, im and so on. Testing k + 1 keeps the read of the imaginary part
  // in bounds, also for an empty vector.
  for (size_t k = 0; k + 1 < src.size(); k += 2) {
    const double re = src[k], im = src[k + 1];
    const double m = re * re + im * im;
    // The floor applies to the squared length, so the gain never exceeds about 1e5 and a zero pair
    // gives 0 * 1e5 = 0 instead of dividing by zero.
    const double g = 1.0 / std::sqrt(m > 1e-10 ? m : 1e-10);
    out[k] = re * g;
    out[k + 1] = im * g;
  }
  return out;
}

// Multiplying re + i*im by i gives -im + i*re. The negation also turns 0.0 into -0.0, which the
// bitwise comparison requires of the kernel.
std::vector<double> QuarterTurnReference(const std::vector<double>& src) {
  std::vector<double> out(src.size());
  for (size_t k = 0; k + 1 < src.size(); k += 2) {
    out[k] = -src[k + 1];
    out[k + 1] = src[k];
  }
  return out;
}

TEST(DoubleKernelsTest, PairKernelsMatchTheirFormulaIntoSeparateArraysAndInPlace) {
  struct Case {
    const char* name;
    const ZKernelSlot<void(double*, const double*, int32_t)>& slot;
    std::vector<double> (*reference)(const std::vector<double>&);
  };
  for (const Case& c : {Case{"Normalize", zkernel::NormalizeComplexDouble, NormalizedReference},
                        Case{"QuarterTurn", zkernel::MultiplyComplexByIDouble, QuarterTurnReference}}) {
    ForEachBuild(c.slot, [&](auto build, const char* tier) {
      for (const int32_t n : kLengths) {
        const std::string what = std::string(c.name) + " " + tier + " n=" + std::to_string(n);
        // Buffers are sized in doubles while the kernel takes n in pairs. A zero or negative
        // length is passed on undoubled.
        const int32_t values = n > 0 ? 2 * n : n;
        std::vector<double> src = kerneltest::Random<double>(values, 37u + n, -5.0, 5.0);
        // Indices up to 5 are written, which needs at least three pairs. The third pair has
        // squared length 1e-14 + 4e-14 = 5e-14, under the 1e-10 floor. The edits must come before
        // the reference is computed.
        if (n > 2) {
          src[2] = src[3] = 0.0;  // a zero pair among the others
          src[4] = 1e-7;          // a pair below the floor
          src[5] = -2e-7;
        }
        const std::vector<double> expected = c.reference(src);
        Guarded<double> input(values, src), out(values);
        build(out.data(), input.data(), n);
        ExpectSameValues(out.Values(), expected, what);
        ExpectSameValues(input.Values(), src, what + " source kept");
        Guarded<double> inPlace(values, src);
        build(inPlace.data(), inPlace.data(), n);
        ExpectSameValues(inPlace.Values(), expected, what + " in place");
        EXPECT_TRUE(out.Intact() && inPlace.Intact()) << what;
      }
    });
  }
}

// Below the floor a pair is scaled, not normalised: (3e-6, 4e-6) has squared length 2.5e-11, so
// the gain is 1e5 and the result (0.3, 0.4) has length 0.5. The pair (0, 1e-5) sits at the floor,
// where both branches give about 1.
TEST(DoubleKernelsTest, NormalizeFloorsTheSquaredLength) {
  struct Case {
    double re, im, wantRe, wantIm;
  };
  for (const Case& c : {Case{3.0, 4.0, 0.6, 0.8}, Case{0.0, 0.0, 0.0, 0.0}, Case{3e-6, 4e-6, 0.3, 0.4},
                        Case{-5.0, 0.0, -1.0, 0.0}, Case{0.0, 1e-5, 0.0, 1.0}}) {
    Guarded<double> pair(2, std::vector<double>{c.re, c.im});
    zkernel::NormalizeComplexDouble(pair.data(), pair.data(), 1);
    EXPECT_NEAR(pair[0], c.wantRe, 1e-15) << c.re << "," << c.im;
    EXPECT_NEAR(pair[1], c.wantIm, 1e-15) << c.re << "," << c.im;
    EXPECT_TRUE(pair.Intact());
  }
}

TEST(DoubleKernelsTest, QuarterTurnFlipsTheSignBit) {
  Guarded<double> pairs(6, std::vector<double>{1.0, 0.0, 0.0, 1.0, 2.5, -4.0});
  Guarded<double> out(6);
  zkernel::MultiplyComplexByIDouble(out.data(), pairs.data(), 3);
  ExpectSameValues(out.Values(), {-0.0, 1.0, -1.0, 0.0, 4.0, 2.5}, "once");
  // Runs in place on the first result. Two quarter turns negate both parts, so (1, 0) becomes (-0,
  // 1) and then (-1, -0); a kernel that computed 0 - x would lose these negative zeros.
  zkernel::MultiplyComplexByIDouble(out.data(), out.data(), 3);
  ExpectSameValues(out.Values(), {-1.0, -0.0, -0.0, -1.0, -2.5, 4.0}, "twice");
  EXPECT_TRUE(out.Intact());
}

}  // namespace

}  // namespace double_kernels_test
