/*
 * Checks the modulation kernels against scalar formulas. Two tables pair each kernel slot with its
 * formula, and the first two tests run the slot's builds over the shared lengths and amounts,
 * comparing bits, or an ulp bound where an entry supplies a scale. The kernels work in place, so
 * each test keeps the starting values to compute or compare the expected result. The remaining
 * tests mostly call the slots directly and pin down hand-worked numbers, NaN handling, the amounts
 * 0 and 1, and the builds shared with AddScaled.
 */
#include "dsp/kernels/ZModulationKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace modulation_kernels_test {

namespace {

using kerneltest::Guarded;

// Stricter than ==: it tells -0 from +0, and it accepts a NaN only when the payload matches too.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The formulas, one element at a time, every step rounded to float.
float RaiseToward(float x, float s, float amount) {
  // The comparison is false when s or x is NaN, so m falls back to x. For x 0.2, s 0.7 and amount
  // 0.5, m is 0.7, d is 0.5 and the result 0.45; for x 0.9, d is 0 and x comes back unchanged.
  const float m = s > x ? s : x;
  const float d = m - x;
  return x + d * amount;
}
float LowerToward(float x, float s, float amount) {
  // Here d is zero or negative, so a positive amount lowers x and a negative one pushes it up,
  // away from s.
  const float m = s < x ? s : x;
  const float d = m - x;
  return x + d * amount;
}

struct ConstantCase {
  const char* name;
  // A reference, so the table entry is the slot itself and not a copy of it.
  const ZKernelSlot<zkernel::ModConstantKernel>& slot;
  std::function<float(float x, float value, float amount)> formula;
};

// An entry that leaves fusedScale null must match its formula to the bit in every build.
struct ArrayCase {
  const char* name;
  const ZKernelSlot<zkernel::ModArrayKernel>& slot;
  std::function<float(float x, float s, float amount)> formula;
  // For the forms the wide builds fuse: the magnitude in whose ulps they
  // may differ from the formula (2 ulps, see ZModulationKernels.h).
  std::function<double(double x, double s, double amount)> fusedScale = nullptr;
};

// Spacing of floats at the magnitude of v. frexp returns a fraction in [0.5, 1), so a 24-bit
// significand gives 2^(e - 24): for 1.0, e is 1 and the result 2^-23. The floor of -149 is the
// exponent of the smallest subnormal float.
double UlpAt(double v) {
  int e = 0;
  std::frexp(std::fabs(v), &e);
  return std::ldexp(1.0, std::max(e - 24, -149));
}

// The max and min entries receive the constant in the place of s, which lets both tables share
// RaiseToward and LowerToward.
const ConstantCase kConstantCases[] = {
    {"ModAddConstant", zkernel::ModAddConstant,
     [](float x, float v, float a) {
       const float c = v * a;
       return x + c;
     }},
    {"ModSubtractConstant", zkernel::ModSubtractConstant,
     [](float x, float v, float a) {
       const float c = v * a;
       return x - c;
     }},
    {"ModMaxConstant", zkernel::ModMaxConstant, RaiseToward},
    {"ModMinConstant", zkernel::ModMinConstant, LowerToward},
};

const ArrayCase kArrayCases[] = {
    {"ModMultiply", zkernel::ModMultiply,
     [](float x, float s, float a) {
       const float p = s * x;
       const float d = p - x;
       return x + d * a;
     },
     [](double x, double s, double a) {
       // Bounds the intermediate terms, not the result, because cancellation can leave a small
       // result carrying the rounding error of larger terms. With x 0.8, s 0.5 and a 1 the result
       // is 0.4, but the scale is 0.8 + 0.4 = 1.2, so the allowed error is two steps of 2^-23.
       return std::max(std::fabs(x), std::fabs(a) * (std::fabs(x) + std::fabs(s * x)));
     }},
    {"ModAddScaled", zkernel::ModAddScaled,
     [](float x, float s, float a) {
       const float p = s * a;
       return x + p;
     }},
    {"ModSubtract", zkernel::ModSubtract,
     [](float x, float s, float a) {
       // x - p can come out far smaller than x or p, so the scale below takes the larger of the
       // two magnitudes.
       const float p = s * a;
       return x - p;
     },
     [](double x, double s, double a) { return std::max(std::fabs(x), std::fabs(a * s)); }},
    {"ModMax", zkernel::ModMax, RaiseToward},
    {"ModMin", zkernel::ModMin, LowerToward},
};

// No change, a partial move, the full move, and a negative amount that reverses the direction.
const float kAmounts[] = {0.0f, 0.37f, 1.0f, -0.6f};

TEST(ModulationKernels, ConstantFormsMatchTheFormulaExactly) {
  for (const ConstantCase& c : kConstantCases) {
    kerneltest::ForEachBuild(c.slot, [&](auto build, const char* buildName) {
      for (const int32_t n : kerneltest::kLengths) {
        for (const float amount : kAmounts) {
          // The formula needs the values from before the call, which overwrites x.
          const std::vector<float> x0 = kerneltest::Random<float>(n, 11 + n);
          const float value = 0.3f;
          Guarded<float> x(n, x0);
          build(x.data(), n, value, amount);
          EXPECT_TRUE(x.Intact()) << c.name << " " << buildName << " n " << n;
          for (int32_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE(SameBits(x[i], c.formula(x0[i], value, amount)))
                << c.name << " " << buildName << " n " << n << " amount " << amount << " i " << i;
        }
      }
    });
  }
}

// The SSE build to the bit; the wide builds too, except in the two forms
// they fuse, which stay within their bound.
TEST(ModulationKernels, ArrayFormsMatchTheFormulaExactly) {
  for (const ArrayCase& c : kArrayCases) {
    kerneltest::ForEachBuild(c.slot, [&](auto build, const char* buildName) {
      // Comparing the build itself with the SSE one, rather than its name, keeps the exact check
      // for any tier that resolves to the SSE function.
      const bool fused = c.fusedScale && build != kerneltest::Build(c.slot, ZCpuTier::SSE);
      for (const int32_t n : kerneltest::kLengths) {
        for (const float amount : kAmounts) {
          const std::vector<float> x0 = kerneltest::Random<float>(n, 21 + n);
          const std::vector<float> s = kerneltest::Random<float>(n, 22 + n);
          Guarded<float> x(n, x0);
          const Guarded<float> src(n, s);
          build(x.data(), src.data(), n, amount);
          EXPECT_TRUE(x.Intact()) << c.name << " " << buildName << " n " << n;
          for (int32_t i = 0; i < x.size(); ++i) {
            const float expected = c.formula(x0[i], s[i], amount);
            if (fused) {
              // The difference is taken in double so that the subtraction adds no float rounding
              // of its own to the measured error.
              ASSERT_LE(std::fabs(double(x[i]) - double(expected)), 2.0 * UlpAt(c.fusedScale(x0[i], s[i], amount)))
                  << c.name << " " << buildName << " n " << n << " amount " << amount << " i " << i;
            } else {
              ASSERT_TRUE(SameBits(x[i], expected))
                  << c.name << " " << buildName << " n " << n << " amount " << amount << " i " << i;
            }
          }
        }
      }
    });
  }
}

TEST(ModulationKernels, WorkedValues) {
  struct Case {
    const char* name;
    std::function<void(float*, int32_t)> apply;
    std::vector<float> x;
    std::vector<float> expected;
  };
  // The lambdas capture this array by reference and read n elements from it, so cases that use it
  // may have at most three values in x.
  const float src3[] = {0.0f, 0.5f, 1.0f};
  const Case cases[] = {
      {"add 0.5 * 0.4", [](float* x, int32_t n) { zkernel::ModAddConstant(x, n, 0.5f, 0.4f); },
       {0.1f, -1.0f}, {0.1f + 0.5f * 0.4f, -1.0f + 0.5f * 0.4f}},
      {"raise toward 0.7 by half", [](float* x, int32_t n) { zkernel::ModMaxConstant(x, n, 0.7f, 0.5f); },
       {0.2f, 0.9f}, {0.45f, 0.9f}},
      {"lower toward 0.7 fully", [](float* x, int32_t n) { zkernel::ModMinConstant(x, n, 0.7f, 1.0f); },
       {0.2f, 0.9f}, {0.2f, 0.7f}},
      {"multiply fully", [&](float* x, int32_t n) { zkernel::ModMultiply(x, src3, n, 1.0f); },
       {0.8f, 0.8f, 0.8f}, {0.0f, 0.4f, 0.8f}},
      {"multiply by half: x (1 + s) / 2", [&](float* x, int32_t n) { zkernel::ModMultiply(x, src3, n, 0.5f); },
       {0.8f, 0.8f, 0.8f}, {0.4f, 0.6f, 0.8f}},
      {"subtract", [&](float* x, int32_t n) { zkernel::ModSubtract(x, src3, n, 0.5f); },
       {1.0f, 1.0f, 1.0f}, {1.0f, 0.75f, 0.5f}},
      {"subtract constant", [](float* x, int32_t n) { zkernel::ModSubtractConstant(x, n, 0.5f, 0.5f); },
       {1.0f}, {0.75f}},
  };
  for (const Case& c : cases) {
    std::vector<float> x = c.x;
    c.apply(x.data(), static_cast<int32_t>(x.size()));
    // Allows 4 ulps, since decimals such as 0.45 have no exact float and the kernel rounds at each
    // step.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(x[i], c.expected[i]) << c.name << " " << i;
  }
}

// A NaN source (or value) selects x, so the element keeps its value; a NaN
// x stays NaN. Positions 3 and 12 sit in the vector part and the tail.
TEST(ModulationKernels, NaNSourceLeavesTheElement) {
  const int32_t n = 13;
  std::vector<float> s = kerneltest::Random<float>(n, 5);
  s[3] = NAN;
  s[12] = NAN;
  for (const auto* slot : {&zkernel::ModMax, &zkernel::ModMin}) {
    std::vector<float> x = kerneltest::Random<float>(n, 6);
    const std::vector<float> before = x;
    // Set after the copy, so before holds only the original values. A NaN x fails the comparison,
    // is selected as its own bound and stays NaN through the arithmetic.
    x[7] = NAN;
    (*slot)(x.data(), s.data(), n, 0.8f);
    EXPECT_EQ(x[3], before[3]);
    EXPECT_EQ(x[12], before[12]);
    EXPECT_TRUE(std::isnan(x[7]));
  }
  for (const auto* slot : {&zkernel::ModMaxConstant, &zkernel::ModMinConstant}) {
    std::vector<float> x = kerneltest::Random<float>(n, 8);
    const std::vector<float> before = x;
    (*slot)(x.data(), n, NAN, 0.8f);
    // Vector equality fails on any NaN, so this also shows that none reached x.
    EXPECT_EQ(x, before);
  }
}

TEST(ModulationKernels, FullAmountGivesTheBoundAndZeroAmountChangesNothing) {
  // One more than sixteen, so an element is left over even after a full 16-lane group.
  const int32_t n = 17;
  const std::vector<float> x0 = kerneltest::Random<float>(n, 31);
  const std::vector<float> s = kerneltest::Random<float>(n, 32);
  std::vector<float> raised = x0, lowered = x0;
  zkernel::ModMax(raised.data(), s.data(), n, 1.0f);
  zkernel::ModMin(lowered.data(), s.data(), n, 1.0f);
  for (int32_t i = 0; i < n; ++i) {
    // x + (m - x) rounds twice, so the bound is met to within an ulp.
    EXPECT_FLOAT_EQ(raised[i], std::fmax(x0[i], s[i])) << i;
    EXPECT_FLOAT_EQ(lowered[i], std::fmin(x0[i], s[i])) << i;
  }
  for (const ArrayCase& c : kArrayCases) {
    std::vector<float> x = x0;
    // The step d * 0 is zero for these finite inputs. Vector equality treats -0 and +0 as equal,
    // so the sign of a zero is not checked here.
    c.slot(x.data(), s.data(), n, 0.0f);
    EXPECT_EQ(x, x0) << c.name;
  }
  for (const ConstantCase& c : kConstantCases) {
    std::vector<float> x = x0;
    c.slot(x.data(), n, 0.25f, 0.0f);
    EXPECT_EQ(x, x0) << c.name;
  }
}

// The add mode's slot holds the very wide builds of AddScaled and gives
// its results.
TEST(ModulationKernels, AddScaledSlotSharesTheAddScaledBuilds) {
  // Compares the functions themselves, not their output: both slots must hold the same build at
  // these two tiers.
  for (const ZCpuTier tier : {ZCpuTier::AVX2, ZCpuTier::AVX512})
    EXPECT_EQ(kerneltest::Build(zkernel::ModAddScaled, tier), kerneltest::Build(zkernel::AddScaled, tier));
  const int32_t n = 33;
  std::vector<float> viaMod = kerneltest::Random<float>(n, 41);
  // Copied before either call, so both kernels start from identical values.
  std::vector<float> viaAdd = viaMod;
  const std::vector<float> s = kerneltest::Random<float>(n, 42);
  zkernel::ModAddScaled(viaMod.data(), s.data(), n, 0.3f);
  zkernel::AddScaled(viaAdd.data(), s.data(), n, 0.3f);
  // Exact equality is required from whichever builds the two slots run here, not just at the tiers
  // compared above.
  EXPECT_EQ(viaMod, viaAdd);
}

}  // namespace

}  // namespace modulation_kernels_test
