/*
 * Checks the filter kernels against plain scalar recursions written out here in double precision.
 * Most tests build sections from five coefficients or a design, run a kernel on seeded random
 * input, then step the same input through the reference from an equal start state and compare both
 * outputs and end states. Bounds are exact where the arithmetic is expected to match bit for bit
 * and small tolerances elsewhere. The cascade tests rest on the single-section and pair kernels:
 * one helper chains those by hand to give the result the interleaved loop must reproduce. State
 * records are updated by each call, so a comparison needs its own copy taken before the kernel
 * runs.
 */
#include "dsp/kernels/ZFilterKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dsp/ZFilterButterworth.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace filter_kernels_test {

namespace {

using kerneltest::Guarded;
using kerneltest::kLengths;
using kerneltest::Random;
using Type = ZFilterSectionType;

constexpr double kRate = 48000.0;
constexpr double kLimit = 100000.0;

// y stands first in both calls on purpose: a comparison with NaN is false and std::max and
// std::min then return their first argument, so NaN comes through unlimited. With the arguments
// swapped the reference would turn NaN into a limit value.
double Limited(double y) { return std::min(std::max(y, -kLimit), kLimit); }

// The difference equation one sample at a time, limited as every section
// output is.
double ReferenceStep(const ZFilterSection& s, ZFilterSectionState& st, double x) {
  // The feedback terms are added, so p1 and p2 carry the opposite sign to the denominator
  // coefficients of the transfer function.
  const double y = Limited(s.b0 * x + s.b1 * st.x1 + s.b2 * st.x2 + s.p1 * st.y1 + s.p2 * st.y2);
  // The older slot is filled before the newer one is overwritten. The history takes the limited y,
  // so limiting also affects later outputs through the feedback.
  st.x2 = st.x1, st.x1 = x, st.y2 = st.y1, st.y1 = y;
  return y;
}

// The cascade as separate sections in double precision throughout.
std::vector<double> ReferenceCascade(const std::vector<ZFilterSection>& sections,
                                     std::vector<ZFilterSectionState>& states, const std::vector<float>& in) {
  // Widening to double first means no rounding to float between sections; the caller's tolerance
  // has to cover whatever rounding the kernel does there.
  std::vector<double> out(in.begin(), in.end());
  for (double& v : out) {
    // Taking each sample through all sections gives the same result as running section after
    // section over the block, because a section depends only on its own state and its input.
    for (size_t k = 0; k < sections.size(); ++k) v = ReferenceStep(sections[k], states[k], v);
  }
  return out;
}

// Writes the five coefficients and nothing else, so a test that depends on the dirty flag has to
// set it itself.
ZFilterSection Section(double b0, double b1, double b2, double p1, double p2) {
  ZFilterSection s;
  s.b0 = b0, s.b1 = b1, s.b2 = b2, s.p1 = p1, s.p2 = p2;
  return s;
}

ZFilterSection Designed(Type type, double gain, double hz, double q) {
  ZFilterSection s;
  s.Design(type, gain, hz, kRate, q);
  return s;
}

// A mixed chain of n sections of moderate gain.
std::vector<ZFilterSection> Chain(int32_t n) {
  // Neighbours differ in type, so a mix-up of coefficients or states between sections changes the
  // output.
  const ZFilterSection pool[] = {
      Designed(Type::LowPass, 0.0, 9000.0, 0.8),  Designed(Type::Peak, 6.0, 2000.0, 1.5),
      Designed(Type::HighPass, 0.0, 600.0, 0.7),  Designed(Type::LowShelf, -4.0, 900.0, 0.7),
      Designed(Type::AllPass, 0.0, 3000.0, 0.9),  Designed(Type::HighShelf, 3.0, 7000.0, 0.7),
      Designed(Type::BandPass, 0.0, 4000.0, 0.6), Designed(Type::PeakAnalog, -6.0, 12000.0, 1.0),
      Designed(Type::OnePoleLowPass, 0.0, 15000.0, 1.0),
  };
  std::vector<ZFilterSection> chain;
  // The pool repeats after nine: Chain(10) ends with a second copy of the low-pass from index 0. A
  // shorter chain is a prefix of a longer one.
  for (int32_t k = 0; k < n; ++k) chain.push_back(pool[k % 9]);
  return chain;
}

// Gives non-zero histories, so a kernel that ignores its start state fails on the first outputs.
// Tests call this again with the same seed to get the untouched start state back, so the result
// must depend on n and seed alone.
std::vector<ZFilterSectionState> RandomStates(int32_t n, uint32_t seed) {
  const std::vector<double> v = Random<double>(4 * n, seed, -0.5, 0.5);
  std::vector<ZFilterSectionState> states(n);
  for (int32_t k = 0; k < n; ++k) states[k] = {v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]};
  return states;
}

// Compares exactly, without tolerance. A NaN in either record makes the states unequal, even to
// themselves.
bool SameState(const ZFilterSectionState& a, const ZFilterSectionState& b) {
  return a.y1 == b.y1 && a.x1 == b.x1 && a.y2 == b.y2 && a.x2 == b.x2;
}

// Relative above magnitude 1, absolute below it: with relative 1e-6 a reference of 250 allows
// 2.5e-4, while 0.01 still allows 1e-6. Without the floor, outputs near zero would demand an
// impossible match.
double Tolerance(double reference, double relative) { return relative * std::max(1.0, std::fabs(reference)); }

// --- single sections -------------------------------------------------------

TEST(FilterSectionKernels, FloatSectionFollowsTheRecursion) {
  const ZFilterSection designed = Designed(Type::Peak, 9.0, 3000.0, 4.0);
  kerneltest::ForEachBuild(zkernel::ProcessFilterSectionFloat, [&](auto build, const char* name) {
    for (const int32_t n : kLengths) {
      for (const bool inPlace : {false, true}) {
        ZFilterSection s = designed;
        const std::vector<float> input = Random<float>(n, 11 + n);
        ZFilterSectionState state = RandomStates(1, 5)[0], expectedState = state;
        // The 7.0 fill marks cells the kernel did not write; it is checked below for empty counts
        // and for in-place runs, where out must stay unused.
        Guarded<float> in(n, input), out(n, 7.0f);
        float* dst = inPlace ? in.data() : out.data();
        build(&s, &state, in.data(), dst, n);
        for (int32_t i = 0; i < n; ++i) {
          // Reads input rather than in, since an in-place run has already overwritten in with
          // outputs.
          const double ref = ReferenceStep(s, expectedState, input[i]);
          EXPECT_NEAR(dst[i], ref, Tolerance(ref, 1e-6)) << name << " n=" << n << " i=" << i;
        }
        // Far tighter than the bound on the outputs, because the state is held in double and never
        // passes through float.
        EXPECT_NEAR(state.y1, expectedState.y1, 1e-12) << name << " n=" << n;
        EXPECT_NEAR(state.y2, expectedState.y2, 1e-12) << name << " n=" << n;
        // The state keeps the inputs as doubles and the outputs unrounded.
        EXPECT_EQ(state.x1, expectedState.x1) << name << " n=" << n;
        EXPECT_EQ(state.x2, expectedState.x2) << name << " n=" << n;
        EXPECT_TRUE(in.Intact() && out.Intact()) << name << " n=" << n;
        // A count of zero or less must leave the state as it was, not merely write no output.
        if (n <= 0) {
          EXPECT_TRUE(SameState(state, RandomStates(1, 5)[0])) << name;
        }
        if (n <= 0 || inPlace) {
          EXPECT_EQ(out.Values(), std::vector<float>(out.size(), 7.0f));
        }
      }
    }
  });
}

TEST(FilterSectionKernels, DoubleSectionFollowsTheRecursion) {
  const ZFilterSection designed = Designed(Type::LowPass, 0.0, 12000.0, 2.0);
  kerneltest::ForEachBuild(zkernel::ProcessFilterSectionDouble, [&](auto build, const char* name) {
    // The build is recognised by comparing function pointers, not by its name, because the exact
    // checks below apply to this one only.
    const bool sse = build == kerneltest::Build(zkernel::ProcessFilterSectionDouble, ZCpuTier::SSE);
    for (const int32_t n : kLengths) {
      for (const bool inPlace : {false, true}) {
        ZFilterSection s = designed;
        const std::vector<double> input = Random<double>(n, 3 + n);
        // Two writable doubles in front of the input, as the kernel may use.
        std::vector<double> inArea(2 + input.size());
        std::copy(input.begin(), input.end(), inArea.begin() + 2);
        Guarded<double> out(n, 7.0);
        double* dst = inPlace ? inArea.data() + 2 : out.data();
        ZFilterSectionState state = RandomStates(1, 9)[0], expectedState = state;
        build(&s, &state, inArea.data() + 2, dst, n);
        for (int32_t i = 0; i < n; ++i) {
          const double ref = ReferenceStep(s, expectedState, input[i]);
          EXPECT_NEAR(dst[i], ref, Tolerance(ref, 1e-12)) << name << " n=" << n << " i=" << i;
        }
        // The SSE build's first output is the difference equation to the
        // last bit; the wide builds' fused block form is held to its bound.
        if (n > 0) {
          // expectedState has already advanced through all n samples, so the first output needs
          // the start state generated afresh.
          ZFilterSectionState first = RandomStates(1, 9)[0];
          const double ref = ReferenceStep(s, first, input[0]);
          if (sse) {
            EXPECT_EQ(dst[0], ref) << name;
          } else {
            EXPECT_NEAR(dst[0], ref, Tolerance(ref, 1e-15)) << name;
          }
        }
        EXPECT_NEAR(state.y1, expectedState.y1, 1e-12) << name << " n=" << n;
        EXPECT_EQ(state.x1, expectedState.x1) << name << " n=" << n;
        EXPECT_TRUE(out.Intact()) << name << " n=" << n;
        if (n <= 0) {
          EXPECT_TRUE(SameState(state, RandomStates(1, 9)[0])) << name;
        }
        // The portable build reads the coefficients and builds no matrix;
        // the wide builds build it for their first group of four.
        EXPECT_EQ(s.blockMatrix != nullptr, !sse && n >= 4) << name << " n=" << n;
      }
    }
  });
}

TEST(FilterSectionKernels, PassThroughSectionKeepsEveryFloat) {
  // Unit gain without history terms makes exact comparison possible: a float widened to double,
  // multiplied by 1 and narrowed again is unchanged, and inputs within 3 are far from the limit.
  ZFilterSection pass = Section(1.0, 0.0, 0.0, 0.0, 0.0);
  const std::vector<float> input = Random<float>(1000, 77, -3.0f, 3.0f);
  // Running each length from 1 to 1000 covers every remainder a block loop can leave and both
  // sides of the switch between the cascade's roads.
  for (int32_t n = 1; n <= 1000; ++n) {
    std::vector<float> out(n, 9.0f), cascadeOut(n, 9.0f);
    ZFilterSectionState state{}, cascadeState{};
    zkernel::ProcessFilterSectionFloat(&pass, &state, input.data(), out.data(), n);
    // Pairing is requested, but a single section has no partner and must run alone.
    zkernel::ProcessFilterCascade(&pass, &cascadeState, 1, input.data(), cascadeOut.data(), n, true);
    ASSERT_TRUE(std::equal(out.begin(), out.end(), input.begin())) << n;
    ASSERT_TRUE(std::equal(cascadeOut.begin(), cascadeOut.end(), input.begin())) << n;
  }
}

// An overdriven section is held at the limit at every sample position, odd
// and even, on the block road and the per-sample road; a combined pair is
// not limited.
TEST(FilterSectionKernels, OutputsAreLimitedExceptInCombinedPairs) {
  struct Case {
    int32_t sections;
    bool pairable;
    double expected;
  };
  // Traced for an input of 1: section 0 gives 1e6, cut to 100000 when it runs alone. With {4,
  // true} the pairs (0, 1) and (2, 3) both let 1e6 through; with {3, true} the pair gives 1e6 and
  // section 2 cuts it to 100000.
  const Case cases[] = {{1, false, kLimit}, {2, false, kLimit}, {3, false, kLimit},
                        {5, false, kLimit}, {2, true, 1e6},     {4, true, 1e6},
                        // The lone last section after a pair limits again.
                        {3, true, kLimit}};
  for (const Case& c : cases) {
    // Lengths below 8 stay on the per-sample road, 8 and 300 are block road only, and 11 and 1027
    // leave three samples for the per-sample road after the block.
    for (const int32_t n : {1, 2, 3, 7, 8, 11, 300, 1027}) {
      for (const float sign : {1.0f, -1.0f}) {
        // The overdriven section first, then pass-through sections; in a
        // pair (0, 1) the product is 1e6 and stays so.
        std::vector<ZFilterSection> sections(c.sections, Section(1.0, 0.0, 0.0, 0.0, 0.0));
        sections[0].b0 = 1e6;
        // Only the first section is flagged; that is enough to pair the whole chain.
        sections[0].pairable = c.pairable ? 1 : 0;
        std::vector<ZFilterSectionState> states(c.sections);
        const std::vector<float> in(n, sign);
        Guarded<float> out(n);
        zkernel::ProcessFilterCascade(sections.data(), states.data(), c.sections, in.data(), out.data(), n, true);
        for (int32_t i = 0; i < n; ++i) {
          // Equality is fair here because 100000 and 1e6 are both exact in float.
          ASSERT_EQ(out[i], float(sign * c.expected)) << c.sections << " n=" << n << " i=" << i;
        }
        EXPECT_TRUE(out.Intact());
      }
    }
  }
  // The section kernels alone, both precisions.
  ZFilterSection loud = Section(1e6, 0.0, 0.0, 0.0, 0.0);
  for (const int32_t n : {1, 2, 5, 8}) {
    ZFilterSectionState st{};
    std::vector<float> f(n, 1.0f);
    // The state goes on into the double kernel below without a reset. That is harmless, since this
    // section has no history coefficients.
    zkernel::ProcessFilterSectionFloat(&loud, &st, f.data(), f.data(), n);
    for (const float v : f) EXPECT_EQ(v, 100000.0f) << n;
    EXPECT_EQ(st.y1, kLimit);
    // Two extra doubles in front, because the double kernel may write ahead of its input.
    std::vector<double> d(n + 2, 1.0);
    zkernel::ProcessFilterSectionDouble(&loud, &st, d.data() + 2, d.data() + 2, n);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(d[2 + i], kLimit) << n;
  }
}

TEST(FilterSectionKernels, NaNIsNotLimitedAway) {
  ZFilterSection s = Designed(Type::LowPass, 0.0, 1000.0, 0.7);
  for (const int32_t n : {1, 2, 9}) {
    ZFilterSectionState st{};
    std::vector<float> in(n, 0.5f), out(n);
    // One NaN at the start is enough: it enters y1 and the feedback carries it into each later
    // output. A limiter that replaced NaN by a limit would hide a broken signal behind a plausible
    // number.
    in[0] = std::nanf("");
    zkernel::ProcessFilterSectionFloat(&s, &st, in.data(), out.data(), n);
    for (const float v : out) EXPECT_TRUE(std::isnan(v)) << n;
    EXPECT_TRUE(std::isnan(st.y1));
  }
}

// --- one-pole ------------------------------------------------------------

TEST(FilterOnePoleKernel, FollowsTheRecursionAndReturnsTheLastOutput) {
  kerneltest::ForEachBuild(zkernel::ProcessOnePoleFloat, [&](auto build, const char* name) {
    for (const int32_t n : kLengths) {
      for (const bool inPlace : {false, true}) {
        const double gain = 0.05, feedback = 0.95, start = 0.3;
        const std::vector<float> input = Random<float>(n, 21 + n);
        Guarded<float> in(n, input), out(n, 7.0f);
        float* dst = inPlace ? in.data() : out.data();
        // Unlike the section kernels this one takes the destination first, and the history is a
        // plain value: passed in as start and handed back as the result, so the caller has to keep
        // it for the next block.
        const double last = build(dst, in.data(), n, gain, feedback, start);
        double y = start;
        for (int32_t i = 0; i < n; ++i) {
          y = gain * input[i] + feedback * y;
          EXPECT_NEAR(dst[i], y, 1e-6) << name << " n=" << n << " i=" << i;
        }
        // Much tighter than the output bound, so the kernel must return its double and not the
        // float it stored.
        EXPECT_NEAR(last, y, 1e-14) << name << " n=" << n;
        if (n <= 0) {
          // With nothing to process the start value has to come back, or a caller storing the
          // result would lose its state on an empty block.
          EXPECT_EQ(last, start) << name;
        }
        EXPECT_TRUE(in.Intact() && out.Intact());
      }
    }
  });
  // Gain 1 and feedback 0 copy, and hand back the last input.
  const std::vector<float> input = Random<float>(9, 4);
  std::vector<float> out(9);
  // The start value 5.0 must have no effect, as feedback 0 removes it.
  EXPECT_EQ(zkernel::ProcessOnePoleFloat(out.data(), input.data(), 9, 1.0, 0.0, 5.0), double(input[8]));
  EXPECT_EQ(out, input);
  // Not limited.
  const std::vector<float> loud(4, 1.0f);
  // 1e6 is ten times the section limit and must come back unchanged.
  EXPECT_EQ(zkernel::ProcessOnePoleFloat(out.data(), loud.data(), 4, 1e6, 0.0, 0.0), 1e6);
}

// --- pairs -----------------------------------------------------------------

TEST(FilterPairKernels, PairFollowsItsEquationWithItsStateOrder) {
  ZFilterPairCoefficients pair;
  pair.c0 = 0.2, pair.c1 = -0.1, pair.c2 = 0.05, pair.c3 = 0.3, pair.c4 = -0.2;
  pair.f1 = 0.5, pair.f2 = -0.1, pair.f3 = 0.05, pair.f4 = -0.02;
  kerneltest::ForEachBuild(zkernel::ProcessFilterPairDouble, [&](auto build, const char* name) {
    const bool sse = build == kerneltest::Build(zkernel::ProcessFilterPairDouble, ZCpuTier::SSE);
    for (const int32_t n : kLengths) {
      const std::vector<double> input = Random<double>(n, 31 + n);
      // x1, x2, x3, x4, y1, y2, y3, y4
      double state[8] = {0.1, 0.2, 0.3, 0.4, -0.1, -0.2, -0.3, -0.4};
      // Slot 0 is the current sample and slots 1 to 4 the history, newest first, matching the two
      // halves of state above.
      double x[5] = {0, 0.1, 0.2, 0.3, 0.4}, y[5] = {0, -0.1, -0.2, -0.3, -0.4};
      Guarded<double> data(n, input);
      build(&pair, state, data.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        x[0] = input[i];
        // The terms are summed strictly left to right. The exact comparison below depends on this
        // order, as regrouping floating-point additions can change the last bit.
        y[0] = pair.c0 * x[0] + pair.c1 * x[1] + pair.c2 * x[2] + pair.c3 * x[3] + pair.c4 * x[4] + pair.f1 * y[1] +
               pair.f2 * y[2] + pair.f3 * y[3] + pair.f4 * y[4];
        // The SSE build is the equation to the last bit; the wide builds'
        // fused four-sample form is held to its bound (these poles are
        // well inside the unit circle).
        if (sse) {
          EXPECT_EQ(data[i], y[0]) << name << " n=" << n << " i=" << i;
        } else {
          EXPECT_NEAR(data[i], y[0], Tolerance(y[0], 1e-14)) << name << " n=" << n << " i=" << i;
        }
        // The kernel's own output goes into the history. Each sample is then judged on its own
        // step without errors building up, and the final state can be compared exactly even for
        // the wide builds.
        y[0] = data[i];
        // Runs from the oldest slot down; the other direction would copy slot 0 into all of them.
        for (int j = 4; j > 0; --j) x[j] = x[j - 1], y[j] = y[j - 1];
      }
      // For an empty count the loop above did nothing, so this asks for the initial state. For n =
      // 1, state[0] is the new input and state[1] the former x1, 0.1.
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(state[j], x[j + 1]) << name << " n=" << n;
        EXPECT_EQ(state[4 + j], y[j + 1]) << name << " n=" << n;
      }
      EXPECT_TRUE(data.Intact());
    }
  });
}

TEST(FilterPairKernels, CombinationIsThePolynomialProduct) {
  ZFilterPairCoefficients pair;
  const ZFilterSection pass = Section(1.0, 0.0, 0.0, 0.0, 0.0);
  zkernel::CombineFilterSections(&pair, &pass, &pass);
  EXPECT_EQ(pair.c0, 1.0);
  for (const double v : {pair.c1, pair.c2, pair.c3, pair.c4, pair.f1, pair.f2, pair.f3, pair.f4}) EXPECT_EQ(v, 0.0);
  // Combining only computes coefficients; the flag tells that the block table no longer fits them.
  EXPECT_EQ(pair.dirty, 1);

  const ZFilterSection a = Section(0.3, 0.2, -0.1, 0.6, -0.2), b = Section(1.5, -0.4, 0.25, -0.3, 0.1);
  zkernel::CombineFilterSections(&pair, &a, &b);
  // By hand, c0 = 0.3 * 1.5 = 0.45 and c1 = 0.3 * -0.4 + 0.2 * 1.5 = 0.18.
  const double num1[3] = {a.b0, a.b1, a.b2}, num2[3] = {b.b0, b.b1, b.b2};
  // The signs flip because the recursion adds its feedback, which puts 1 - p1 and -p2 into the
  // denominator. Here the products give f1 = 0.6 - 0.3 = 0.3 and f2 = 0.08.
  const double den1[3] = {1.0, -a.p1, -a.p2}, den2[3] = {1.0, -b.p1, -b.p2};
  double num[5] = {}, den[5] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) num[i + j] += num1[i] * num2[j], den[i + j] += den1[i] * den2[j];
  }
  const double c[5] = {pair.c0, pair.c1, pair.c2, pair.c3, pair.c4};
  const double f[4] = {pair.f1, pair.f2, pair.f3, pair.f4};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(c[k], num[k], 1e-15) << k;
  // den[0] is the leading 1 that belongs to y[n] itself, so f1 lines up with den[1], and the sign
  // flips back to the added form.
  for (int k = 1; k < 5; ++k) EXPECT_NEAR(f[k - 1], -den[k], 1e-15) << k;
}

// --- block matrices ----------------------------------------------------------

TEST(FilterBlockTables, SectionTableUnrollsTheRecursion) {
  // b0 is 0 and yet the u0 column below starts with 1: the table holds the feedback alone, and the
  // feed-forward sum u is formed outside it.
  ZFilterSection s = Section(0.0, 0.0, 0.0, 0.5, 0.0);
  s.dirty = 1;
  zkernel::BuildSectionBlockTable(&s);
  ASSERT_NE(s.blockMatrix, nullptr);
  EXPECT_EQ(s.dirty, 0);
  // The matrix must start on a 32-byte boundary, the width of four doubles.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s.blockMatrix) % 32, 0u);
  // Six columns of four rows take 24 doubles. The matrix sits inside blockArea, whose spare
  // doubles allow its start to be moved up to the boundary.
  EXPECT_TRUE(s.blockMatrix >= s.blockArea && s.blockMatrix + 24 <= s.blockArea + 28);
  const double* m = s.blockMatrix;
  // Columns are stored one after another, four rows each, in the order y[n-2], y[n-1], u[n] to
  // u[n+3].
  const std::vector<double> yPrev2(m, m + 4), yPrev1(m + 4, m + 8), u0(m + 8, m + 12);
  // With p1 = 0.5 and p2 = 0, a previous output of 1 decays by half per row: 0.5, 0.25, 0.125,
  // 0.0625.
  EXPECT_EQ(yPrev1, (std::vector<double>{0.5, 0.25, 0.125, 0.0625}));
  EXPECT_EQ(yPrev2, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(u0, (std::vector<double>{1, 0.5, 0.25, 0.125}));

  // Any coefficients: four outputs from the table equal four steps of
  // y[m] = u[m] + a1*y[m-1] + a2*y[m-2].
  std::mt19937 engine(8);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    s.p1 = 1.8 * d(engine), s.p2 = -0.9 * std::fabs(d(engine));
    // The dirty flag is 0 by now, and the table still has to follow the new p1 and p2: the builder
    // does not consult the flag, its callers must.
    zkernel::BuildSectionBlockTable(&s);
    // A braced list is evaluated left to right, so the draws have a fixed order for the seed.
    const double variables[6] = {d(engine), d(engine), d(engine), d(engine), d(engine), d(engine)};
    double y[6] = {variables[0], variables[1]};  // y[n-2], y[n-1], then y[n..n+3]
    // Each output is stored before the next step reads it; at k = 1 the recursion already uses
    // y[2] from k = 0.
    for (int k = 0; k < 4; ++k) y[2 + k] = variables[2 + k] + s.p1 * y[1 + k] + s.p2 * y[k];
    for (int k = 0; k < 4; ++k) {
      double fromTable = 0.0;
      for (int col = 0; col < 6; ++col) fromTable += s.blockMatrix[col * 4 + k] * variables[col];
      EXPECT_NEAR(fromTable, y[2 + k], 1e-12) << trial << " " << k;
    }
  }
}

TEST(FilterBlockTables, PairTableUnrollsThePairEquation) {
  std::mt19937 engine(12);
  std::uniform_real_distribution<double> d(-0.5, 0.5);
  for (int trial = 0; trial < 20; ++trial) {
    ZFilterPairCoefficients pair;
    pair.c0 = d(engine), pair.c1 = d(engine), pair.c2 = d(engine), pair.c3 = d(engine), pair.c4 = d(engine);
    pair.f1 = d(engine), pair.f2 = d(engine), pair.f3 = d(engine), pair.f4 = d(engine);
    pair.dirty = 1;
    zkernel::BuildPairBlockTable(&pair);
    ASSERT_NE(pair.blockMatrix, nullptr);
    EXPECT_EQ(pair.dirty, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pair.blockMatrix) % 32, 0u);
    const double* m = pair.blockMatrix;
    // Row 0 and two columns as worked out by hand.
    const double row0[12] = {pair.c1, pair.c2, pair.c3, pair.c4, pair.c0, 0, 0, 0, pair.f1, pair.f2, pair.f3, pair.f4};
    for (int col = 0; col < 12; ++col) EXPECT_EQ(m[col * 4], row0[col]) << col;
    // The weight of x[n-1] in y[n+1]: c2 directly, plus f1 times the c1 it already had in y[n].
    EXPECT_NEAR(m[1], pair.c2 + pair.f1 * pair.c1, 1e-15);
    // The column of x[n+3], the newest input, which reaches only the last of the four outputs.
    EXPECT_EQ(std::vector<double>(m + 28, m + 32), (std::vector<double>{0, 0, 0, pair.c0}));

    // x[n-4..n+3] as x[0..7], y[n-4..n+7] as y[0..7].
    double x[8], y[8];
    for (double& v : x) v = d(engine);
    for (int i = 0; i < 4; ++i) y[i] = d(engine);
    const double B[5] = {pair.c0, pair.c1, pair.c2, pair.c3, pair.c4};
    const double A[5] = {0, pair.f1, pair.f2, pair.f3, pair.f4};
    for (int k = 0; k < 4; ++k) {
      double v = 0.0;
      for (int j = 0; j <= 4; ++j) v += B[j] * x[4 + k - j];
      for (int i = 1; i <= 4; ++i) v += A[i] * y[4 + k - i];
      y[4 + k] = v;
    }
    // Histories run newest first and the four new inputs oldest first. This order has to match the
    // table's columns, or the product below mixes weights and samples.
    const double variables[12] = {x[3], x[2], x[1], x[0], x[4], x[5], x[6], x[7], y[3], y[2], y[1], y[0]};
    for (int k = 0; k < 4; ++k) {
      double fromTable = 0.0;
      for (int col = 0; col < 12; ++col) fromTable += m[col * 4 + k] * variables[col];
      EXPECT_NEAR(fromTable, y[4 + k], 1e-12) << trial << " " << k;
    }
  }
}

// --- cascades -------------------------------------------------------------

TEST(FilterCascadeKernels, MatchesSeparateSectionsInDouble) {
  // -5 and 0 must do nothing, 7 and 8 straddle the switch to the block road, and 9, 17, 33, 257
  // and 1027 leave a tail for the per-sample road.
  const int32_t lengths[] = {-5, 0, 1, 7, 8, 9, 17, 33, 256, 257, 600, 1027};
  kerneltest::ForEachBuild(zkernel::ProcessFilterCascade, [&](auto build, const char* name) {
    for (const int32_t sectionCount : {1, 2, 3, 4, 5, 9}) {
      for (const bool combine : {false, true}) {
        for (const int32_t n : lengths) {
          for (const bool inPlace : {false, true}) {
            std::vector<ZFilterSection> sections = Chain(sectionCount);
            // The flag is set for both values of combine, so the argument alone decides here
            // whether pairs form.
            sections[0].pairable = 1;
            // Both sides start from zero states. Random ones would not do with combine on, because
            // a pair's first combination discards its history while the reference would play it
            // out.
            std::vector<ZFilterSectionState> states(sectionCount), expected(sectionCount);
            const std::vector<float> input = Random<float>(n, 100 + n);
            Guarded<float> in(n, input), out(n, 7.0f);
            float* dst = inPlace ? in.data() : out.data();
            build(sections.data(), states.data(), sectionCount, in.data(), dst, n, combine);
            const std::vector<double> ref = ReferenceCascade(sections, expected, input);
            for (int32_t i = 0; i < n; ++i) {
              // Wider than the bound for one section, since the per-sample road passes the signal
              // as float between groups of sections.
              ASSERT_NEAR(dst[i], ref[i], Tolerance(ref[i], 2e-6))
                  << name << " sections=" << sectionCount << " combine=" << combine << " n=" << n << " i=" << i;
            }
            EXPECT_TRUE(in.Intact() && out.Intact());
            if (n <= 0) {
              EXPECT_EQ(out.Values(), std::vector<float>(out.size(), 7.0f));
              for (const ZFilterSectionState& st : states) EXPECT_TRUE(SameState(st, ZFilterSectionState{}));
            }
          }
        }
      }
    }
  });
}

// The block road runs its sections (and pairs) interleaved in one loop; it
// must give bit for bit what the single-section and pair kernels give run
// one after another over the block in double, the last count % 4 samples
// on the per-sample road. Two successive blocks carry the state over; loud
// inputs bring in the limiting.
std::vector<float> SectionAfterSection(std::vector<ZFilterSection>& sections, std::vector<ZFilterSectionState>& states,
                                       const std::vector<float>& in, bool combine) {
  const int32_t count = int32_t(in.size()), n = int32_t(sections.size());
  // Rounds down to a multiple of four once there are eight samples: 11 gives 8 and a tail of 3,
  // 1030 gives 1028 and 2, and 7 gives 0. For a multiple of four the cascade call at the end gets
  // no samples and must change nothing.
  const int32_t blockCount = count >= 8 ? count & ~3 : 0;
  // Two writable doubles stay in front of the section kernel's input.
  std::vector<double> area(2 + size_t(blockCount));
  double* data = area.data() + 2;
  std::copy(in.begin(), in.begin() + blockCount, data);
  int32_t k = 0;
  // Only the first section's flag is read; the flags of later sections have no say.
  if (combine && sections[0].pairable != 0) {
    // With five sections this pairs (0, 1) and (2, 3) and leaves k at 4, so the last section runs
    // alone below.
    for (; k + 1 < n; k += 2) {
      ZFilterSectionState& r0 = states[size_t(k)];
      ZFilterSectionState& r1 = states[size_t(k) + 1];
      // Must come before pairState is filled: it gets both records, and a first combination starts
      // the pair from silence, so values copied earlier could be stale.
      ZFilterPairCoefficients* pair = sections[size_t(k)].CombineWith(sections[size_t(k) + 1], &r0, &r1);
      // A pair needs four past inputs and outputs, spread over the two records: the first holds
      // x1, x2, y1 and y2, the second x3, x4, y3 and y4. The write-back below has to mirror this
      // order.
      double pairState[8] = {r0.x1, r0.x2, r1.x1, r1.x2, r0.y1, r0.y2, r1.y1, r1.y2};
      zkernel::ProcessFilterPairDouble(pair, pairState, data, blockCount);
      r0.x1 = pairState[0], r0.x2 = pairState[1], r1.x1 = pairState[2], r1.x2 = pairState[3];
      r0.y1 = pairState[4], r0.y2 = pairState[5], r1.y1 = pairState[6], r1.y2 = pairState[7];
    }
  }
  for (; k < n; ++k) zkernel::ProcessFilterSectionDouble(&sections[size_t(k)], &states[size_t(k)], data, data, blockCount);
  std::vector<float> out(in.size());
  std::copy(data, data + blockCount, out.begin());
  // Fewer than eight samples take the per-sample road.
  zkernel::ProcessFilterCascade(sections.data(), states.data(), n, in.data() + blockCount, out.data() + blockCount,
                                count - blockCount, combine);
  return out;
}

TEST(FilterCascadeKernels, InterleavedSectionsEqualSectionAfterSectionExactly) {
  // Each entry is a first and a second block length. Together they leave tails of 0, 1, 2 and 3
  // samples after the block part.
  const int32_t lengths[][2] = {{8, 9}, {10, 11}, {12, 13}, {255, 256}, {257, 258}, {511, 512}, {513, 1030}};
  for (int32_t sectionCount = 1; sectionCount <= 9; ++sectionCount) {
    for (const bool combine : {false, true}) {
      for (const auto& blocks : lengths) {
        std::vector<ZFilterSection> sections = Chain(sectionCount);
        sections[0].pairable = 1;
        // Copied before either side runs, so both combine their pairs for the first time on the
        // same block and drop the same history.
        std::vector<ZFilterSection> refSections = sections;
        std::vector<ZFilterSectionState> states = RandomStates(sectionCount, 3), refStates = states;
        for (int32_t b = 0; b < 2; ++b) {
          const int32_t n = blocks[b];
          std::vector<float> input = Random<float>(n, 60 + n + b);
          // Thirty times the section limit, and only in the second block, so the first one
          // compares the unlimited arithmetic.
          if (b == 1) input[size_t(n / 2)] = 3e6f;
          std::vector<float> out(static_cast<size_t>(n));
          zkernel::ProcessFilterCascade(sections.data(), states.data(), sectionCount, input.data(), out.data(), n,
                                        combine);
          const std::vector<float> ref = SectionAfterSection(refSections, refStates, input, combine);
          const auto where = [&] {
            return testing::Message() << "sections=" << sectionCount << " combine=" << combine << " n=" << n
                                      << " block=" << b;
          };
          // Compares the bytes, which is stricter than ==: a zero of the wrong sign fails too.
          ASSERT_EQ(std::memcmp(out.data(), ref.data(), sizeof(float) * size_t(n)), 0) << where();
          for (int32_t k = 0; k < sectionCount; ++k) {
            ASSERT_TRUE(SameState(states[size_t(k)], refStates[size_t(k)])) << where() << " state " << k;
          }
        }
      }
    }
  }
}

// One long block and the same signal cut into blocks of any lengths give
// the same output, with and without combined pairs.
TEST(FilterCascadeKernels, BlockSplitsDoNotChangeTheOutput) {
  const int32_t total = 6000;
  const std::vector<float> input = Random<float>(total, 5);
  std::mt19937 engine(17);
  std::uniform_int_distribution<int32_t> randomLength(1, 1100);
  for (const bool combine : {false, true}) {
    for (const int32_t sectionCount : {1, 2, 5, 10}) {
      std::vector<ZFilterSection> sections = Chain(sectionCount);
      sections[0].pairable = 1;
      std::vector<ZFilterSectionState> states(sectionCount);
      std::vector<float> whole(total);
      zkernel::ProcessFilterCascade(sections.data(), states.data(), sectionCount, input.data(), whole.data(), total,
                                    combine);
      for (const bool randomSplits : {false, true}) {
        // The states start fresh, but the sections are those of the whole run, so any pairs are
        // already combined and no split restarts them.
        std::vector<ZFilterSectionState> splitStates(sectionCount);
        std::vector<float> split(total);
        // Calls of 1 and 7 take the per-sample road, 8 the block road, and 11 and 1027 use both,
        // so the state has to survive each change of road.
        const int32_t pattern[] = {1, 7, 8, 11, 1027};
        for (int32_t done = 0, k = 0; done < total; ++k) {
          // The minimum trims the last call to what is left: five rounds of the pattern make 5270
          // samples, then 1, 7, 8 and 11, and the final 1027 is cut to 703.
          const int32_t n = std::min(total - done, randomSplits ? randomLength(engine) : pattern[k % 5]);
          zkernel::ProcessFilterCascade(sections.data(), splitStates.data(), sectionCount, input.data() + done,
                                        split.data() + done, n, combine);
          done += n;
        }
        for (int32_t i = 0; i < total; ++i) {
          // Not an exact match: the splits move samples from one road to the other, and the two
          // round differently between sections.
          ASSERT_NEAR(split[i], whole[i], 1e-6)
              << "sections=" << sectionCount << " combine=" << combine << " random=" << randomSplits << " i=" << i;
        }
      }
    }
  }
}

TEST(FilterCascadeKernels, CombinedPairsEqualTheSectionsInSeries) {
  // The oversampler's kind of chain, ten Butterworth low-pass sections,
  // beside a mixed one.
  std::vector<ZFilterSection> butterworth(10);
  for (int32_t k = 0; k < 10; ++k) {
    // Row 9 supplies the ten q values, one per section; all ten share a cutoff of 0.22 * 48000 =
    // 10560 Hz.
    butterworth[k].Design(Type::LowPass, 0.0, 0.22 * kRate, kRate, ButterworthSectionTable[9].q[k]);
  }
  // Taken by value because the elements of a braced list are const and the flag is set on each
  // copy.
  for (std::vector<ZFilterSection> sections : {butterworth, Chain(4), Chain(5), Chain(7)}) {
    const int32_t count = int32_t(sections.size());
    sections[0].pairable = 1;
    for (const int32_t n : {5, 8, 1027, 3000}) {
      const std::vector<float> input = Random<float>(n, 40 + n);
      // Each run needs its own records, since a pair lays its history out differently from two
      // separate sections.
      std::vector<ZFilterSectionState> pairedStates(count), separateStates(count);
      std::vector<float> paired(n), separate(n);
      zkernel::ProcessFilterCascade(sections.data(), pairedStates.data(), count, input.data(), paired.data(), n, true);
      zkernel::ProcessFilterCascade(sections.data(), separateStates.data(), count, input.data(), separate.data(), n,
                                    false);
      for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(paired[i], separate[i], 1e-6) << count << " n=" << n << " i=" << i;
    }
  }
}

// Which sections are combined shows in the pair blocks and in the states:
// a section running alone keeps its input history, which is the output
// history of whatever ran before it.
TEST(FilterCascadeKernels, PairsFallOnEvenOddNeighboursAndFollowTheFirstSectionsFlag) {
  struct Case {
    bool request;
    uint8_t pairable;
    bool pairsExpected;
  };
  // Both the request and the first section's flag are needed; either one missing must keep all
  // sections separate.
  for (const Case c : {Case{true, 1, true}, Case{true, 0, false}, Case{false, 1, false}}) {
    for (const int32_t n : {7, 8, 13}) {
      std::vector<ZFilterSection> sections = Chain(5);
      sections[0].pairable = c.pairable;
      std::vector<ZFilterSectionState> states(5);
      const std::vector<float> input = Random<float>(n, 2);
      std::vector<float> out(n);
      zkernel::ProcessFilterCascade(sections.data(), states.data(), 5, input.data(), out.data(), n, c.request);
      const bool expected = c.pairsExpected;
      // The block belongs to the even section of a pair, so the odd partners and the lone section
      // 4 must stay without one.
      EXPECT_EQ(sections[0].pairBlock != nullptr, expected) << n;
      EXPECT_EQ(sections[2].pairBlock != nullptr, expected) << n;
      EXPECT_EQ(sections[1].pairBlock, nullptr);
      EXPECT_EQ(sections[3].pairBlock, nullptr);
      EXPECT_EQ(sections[4].pairBlock, nullptr);
      // Section 4 always runs alone; its input is the output of pair (2, 3)
      // (held in record 2) or of section 3. A group boundary of the
      // per-sample road lies between them, where the signal passes as float.
      const ZFilterSectionState& before = states[expected ? 2 : 3];
      EXPECT_EQ(float(states[4].x1), float(before.y1)) << n;
      EXPECT_EQ(float(states[4].x2), float(before.y2)) << n;
      // Section 4 is last in the chain, so its newest output is the final sample written.
      EXPECT_EQ(float(states[4].y1), out[n - 1]) << n;
      // Separate sections 0 and 1 share their history; as a pair, record 1
      // holds the pair's older input x3 instead.
      EXPECT_EQ(states[1].x1 == states[0].y1, !expected) << n;
    }
  }
}

TEST(FilterCascadeKernels, FirstCombinationStartsThePairFromSilence) {
  for (const int32_t n : {5, 16}) {
    // Built anew for each length, so the combination is a first one on the per-sample road (5) as
    // well as on the block road (16).
    std::vector<ZFilterSection> sections = Chain(2);
    sections[0].pairable = 1;
    for (const bool combine : {true, false}) {
      std::vector<ZFilterSectionState> states = RandomStates(2, 3);
      const std::vector<float> silence(n, 0.0f);
      // Filled with 1 so that zeros in out must have been written by the kernel.
      std::vector<float> out(n, 1.0f);
      zkernel::ProcessFilterCascade(sections.data(), states.data(), 2, silence.data(), out.data(), n, combine);
      const bool allZero = std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; });
      // Separate sections let the random history ring out and give non-zero output; the combined
      // pair must drop it, so silence in gives exact silence out.
      EXPECT_EQ(allZero, combine) << n;
    }
  }
}

TEST(FilterCascadeKernels, NoSectionsCopiesAndEmptyCountsDoNothing) {
  for (const int32_t n : kLengths) {
    const std::vector<float> input = Random<float>(n, 6);
    Guarded<float> in(n, input), out(n, 7.0f);
    // Pairing is requested with null lists, so the section count has to be checked before the
    // first section's flag is read.
    zkernel::ProcessFilterCascade(nullptr, nullptr, 0, in.data(), out.data(), n, true);
    if (n > 0) {
      EXPECT_EQ(out.Values(), input);
    }
    zkernel::ProcessFilterCascade(nullptr, nullptr, 0, in.data(), in.data(), n, true);
    EXPECT_EQ(in.Values(), input);
    // A negative section count must act like zero and still copy the input.
    zkernel::ProcessFilterCascadeIndirect(nullptr, nullptr, -2, in.data(), out.data(), n, false);
    if (n > 0) {
      EXPECT_EQ(out.Values(), input);
    }
    EXPECT_TRUE(in.Intact() && out.Intact());
  }
}

TEST(FilterCascadeKernels, IndirectListsRunLikeTheArrays) {
  for (const bool combine : {false, true}) {
    for (const int32_t n : {3, 7, 8, 500, 1027}) {
      std::vector<ZFilterSection> sections = Chain(7);
      sections[0].pairable = 1;
      std::vector<ZFilterSectionState> states(7);
      // The same sections as separate objects, reached by pointer.
      std::vector<std::unique_ptr<ZFilterSection>> owned;
      std::vector<std::unique_ptr<ZFilterSectionState>> ownedStates;
      std::vector<ZFilterSection*> sectionList;
      std::vector<ZFilterSectionState*> stateList;
      for (int32_t k = 0; k < 7; ++k) {
        // Copied before any run, so each side combines its own pairs. The objects are allocated
        // separately, so partners must be found through the list and not by stepping to the next
        // address.
        owned.push_back(std::make_unique<ZFilterSection>(sections[k]));
        ownedStates.push_back(std::make_unique<ZFilterSectionState>());
        sectionList.push_back(owned.back().get());
        stateList.push_back(ownedStates.back().get());
      }
      const std::vector<float> input = Random<float>(n, 50 + n);
      std::vector<float> direct(n), indirect(n);
      // The first round creates the pairs and the second continues with existing ones and the
      // carried state.
      for (int round = 0; round < 2; ++round) {
        zkernel::ProcessFilterCascade(sections.data(), states.data(), 7, input.data(), direct.data(), n, combine);
        zkernel::ProcessFilterCascadeIndirect(sectionList.data(), stateList.data(), 7, input.data(), indirect.data(),
                                              n, combine);
        EXPECT_EQ(direct, indirect) << combine << " n=" << n;
      }
      for (int32_t k = 0; k < 7; ++k) EXPECT_TRUE(SameState(states[k], *stateList[k])) << k;
      EXPECT_EQ(owned[0]->pairBlock != nullptr, combine);
    }
  }
}

// A redesign between blocks reaches a combined pair on its next use, on
// both roads.
TEST(FilterCascadeKernels, RedesignReachesTheCombinedPair) {
  // 64 samples use the block road alone and 5 the per-sample road alone, so each must pick up the
  // redesign by itself.
  for (const int32_t n : {64, 5}) {
    std::vector<ZFilterSection> sections = Chain(2);
    sections[0].pairable = 1;
    std::vector<ZFilterSectionState> states(2);
    const std::vector<float> input = Random<float>(n, 9);
    std::vector<float> out(n);
    zkernel::ProcessFilterCascade(sections.data(), states.data(), 2, input.data(), out.data(), n, true);
    // Only the second section changes, while the pair block hangs on the first, so the change has
    // to be noticed across the two objects.
    sections[1].Design(Type::LowPass, 0.0, 500.0, kRate, 0.7);
    // The pair was already combined by the first run, so it is not restarted again; zero states
    // put it and the reference at the same starting point.
    std::vector<ZFilterSectionState> fresh(2), expected(2);
    zkernel::ProcessFilterCascade(sections.data(), fresh.data(), 2, input.data(), out.data(), n, true);
    const std::vector<double> ref = ReferenceCascade(sections, expected, input);
    for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(out[i], ref[i], 2e-6) << n << " " << i;
  }
}

}  // namespace

}  // namespace filter_kernels_test
