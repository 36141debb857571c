/*
 * Checks generated window values against hand-worked tables and against formulas evaluated
 * separately in double. Generated builds a fresh window for each request and Values copies its
 * samples out, so compared windows share no state. Reference supplies the expected value for each
 * type number. The other tests cover the complementary form, the stored sums, the state left
 * behind by a rejected type, and the conditions under which Ensure recomputes.
 */
#include "dsp/spectral/ZWindowFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/ZException.h"

namespace window_function_test {

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> Values(const ZWindowFunction& w) { return std::vector<float>(w.Samples(), w.Samples() + w.Size()); }

std::vector<float> Generated(int32_t size, int32_t type, bool complementary, double parameter = 170.0) {
  ZWindowFunction w;
  w.SetParameter(parameter);
  w.Generate(size, type, complementary);
  return Values(w);
}

// The formulas of every type, written out in double from their definitions.
double Reference(int32_t type, int32_t n, int32_t size, double parameter) {
  // Dividing by size - 1 puts the end points exactly on the first and last sample. Sizes 1 and 2
  // need their own rule: for a Hann window of 2 this formula gives 0 and 0, while KnownValues
  // expects 1 and 1.
  const double m = size - 1;
  switch (type) {
    case 0: return 1.0;
    case 1: return 0.53836 - 0.46164 * std::cos(2 * kPi * n / m);
    case 2: return 0.5 - 0.5 * std::cos(2 * kPi * n / m);
    case 3: return 0.42 - 0.5 * std::cos(2 * kPi * n / m) + 0.08 * std::cos(4 * kPi * n / m);
    case 4: return std::sin(kPi * n / m);
    case 5: {
      const double x = 2.0 * n / m - 1.0;
      // x runs from -1 to 1, and the middle sample of an odd window hits 0, where the quotient
      // would be 0 / 0.
      return x == 0.0 ? 1.0 : std::sin(x) / x;
    }
    case 6: return 2.0 * n <= m ? 2.0 * n / m : 2.0 - 2.0 * n / m;
    // The inner term runs from -2.5 to 2.5 across the window, so the ends are exp(-3.125), about
    // 0.044, and not zero.
    case 7: return std::exp(-0.5 * std::pow(5.0 * (n - m / 2) / m, 2));
    default: {
      const double b = 2.0 * (0.0551 * parameter - 0.47937);
      // Integer division centres the window on a sample. At size 33 the offset runs from -16 to 16
      // and the window is symmetric; at size 8 it runs from -4 to 3 and is not.
      const double u = n - size / 2;
      const double r = std::max(0.0, 1.0 - 4.0 * u * u / (double(size) * size));
      return std::cyl_bessel_i(0.0, b * std::sqrt(r)) / std::cyl_bessel_i(0.0, b);
    }
  }
}

TEST(WindowFunction, KnownValues) {
  struct Case {
    const char* what;
    int32_t size, type;
    bool complementary;
    std::vector<float> values;
  };
  const float sinc1 = static_cast<float>(std::sin(1.0));
  // The complementary form replaces the first half by one minus the second: Hann 4 turns 0, 0.75
  // into 1 - 0.75, 1 - 0, which is 0.25, 1. At size 5 the same step gives back the plain window.
  const Case cases[] = {
      {"Hann 5", 5, 2, false, {0, 0.5f, 1, 0.5f, 0}},
      {"Hann 5 complementary", 5, 2, true, {0, 0.5f, 1, 0.5f, 0}},
      {"Hann 4", 4, 2, false, {0, 0.75f, 0.75f, 0}},
      {"Hann 4 complementary", 4, 2, true, {0.25f, 1, 0.75f, 0}},
      {"Hann 1", 1, 2, false, {1}},
      {"Hann 2", 2, 2, false, {1, 1}},
      {"Blackman 1", 1, 3, false, {1}},
      {"Blackman 2", 2, 3, false, {1, 1}},
      {"Bartlett 1", 1, 6, false, {1}},
      {"Bartlett 2", 2, 6, false, {1, 1}},
      {"Hamming 3", 3, 1, false, {0.07672f, 1, 0.07672f}},
      {"Lanczos 5", 5, 5, false, {sinc1, float(std::sin(0.5) / 0.5), 1, float(std::sin(0.5) / 0.5), sinc1}},
      {"Bartlett 5", 5, 6, false, {0, 0.5f, 1, 0.5f, 0}},
      {"Rectangular 3", 3, 0, false, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<float> got = Generated(c.size, c.type, c.complementary);
    ASSERT_EQ(got.size(), c.values.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.values[i], 2e-7) << c.what << " [" << i << "]";
  }
  EXPECT_NEAR(Generated(5, 5, false)[0], 0.8414710f, 1e-7);
}

TEST(WindowFunction, EveryTypeFollowsItsFormula) {
  for (int32_t type = 0; type < ZWindowFunction::kTypeCount; ++type) {
    // Odd and even sizes are both needed, as the centre falls on a sample only in odd windows,
    // apart from the Kaiser case.
    for (const int32_t size : {3, 8, 9, 64, 257}) {
      const std::vector<float> got = Generated(size, type, false);
      for (int32_t n = 0; n < size; ++n) {
        EXPECT_NEAR(got[n], Reference(type, n, size, 170.0), 2e-6)
            << ZWindowFunction::TypeName(type) << " " << size << " [" << n << "]";
      }
    }
  }
}

TEST(WindowFunction, KaiserAttenuationSetsTheShape) {
  EXPECT_NEAR(ZWindowFunction::KaiserAlpha(170.0), 8.88763, 1e-12);
  // 0.0551 * 19.9 - 0.47937 would be about 0.617, so low attenuations follow a separate rule that
  // gives 0 and thus a flat window. Reference has no such rule and holds only for parameters above
  // that range.
  EXPECT_EQ(ZWindowFunction::KaiserAlpha(19.9), 0.0);
  for (const float v : Generated(16, 8, false, 19.9)) EXPECT_EQ(v, 1.0f);
  // An odd Kaiser window peaks on its middle value and is symmetric, so a
  // kernel windowed with it stays linear-phase.
  const std::vector<float> odd = Generated(33, 8, false);
  EXPECT_EQ(odd[16], 1.0f);
  for (int32_t i = 0; i < 33; ++i) EXPECT_EQ(odd[i], odd[32 - i]) << i;
  EXPECT_GT(odd[0], 0.0f);
  EXPECT_LT(odd[0], 1e-3f);
}

TEST(WindowFunction, ComplementaryHalvesSumToOne) {
  for (const int32_t type : {1, 2, 3, 8}) {
    const std::vector<float> w = Generated(64, type, true);
    // Exact equality is intended: overlapping two such windows by half must add up to one without
    // a rounding residue.
    for (int32_t n = 0; n < 32; ++n) EXPECT_EQ(w[n] + w[n + 32], 1.0f) << type << " [" << n << "]";
  }
  // An odd window keeps its last value.
  const std::vector<float> odd = Generated(7, 2, true);
  // The halves of 7 are indices 0 to 2 and 3 to 5, so index 6 has no partner and stays as
  // generated.
  EXPECT_EQ(odd[6], Generated(7, 2, false)[6]);
}

TEST(WindowFunction, SumsAreTheValues) {
  for (int32_t type = 0; type < ZWindowFunction::kTypeCount; ++type) {
    ZWindowFunction w;
    // Even types are complementary here, so the sums must be taken from the final values, after
    // the first half has been replaced.
    w.Generate(100, type, type % 2 == 0);
    double sum = 0, squares = 0;
    for (const float v : Values(w)) {
      sum += v;
      squares += double(v) * v;
    }
    EXPECT_FLOAT_EQ(w.Sum(), float(sum)) << type;
    EXPECT_FLOAT_EQ(w.SumOfSquares(), float(squares)) << type;
  }
}

TEST(WindowFunction, UnknownTypesRaiseAfterStoringTypeAndSize) {
  for (const int32_t bad : {9, -1, 1000}) {
    ZWindowFunction w;
    // A valid window comes first, so the checks after the exception show that its type, size and
    // sum were really replaced.
    w.Generate(8, 2, false);
    try {
      w.Generate(16, bad, false);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message(), ZString("Unknown signal window type.")) << bad;
    }
    // Type and size therefore do not prove that a window was generated; after this exception they
    // describe the rejected request.
    EXPECT_EQ(w.Type(), bad);
    EXPECT_EQ(w.Size(), 16);
    EXPECT_EQ(w.Sum(), 0.0f);
  }
  // Without values there is nothing to fill and nothing is raised.
  ZWindowFunction empty;
  empty.Generate(0, 9, false);
  EXPECT_EQ(empty.Samples(), nullptr);
}

TEST(WindowFunction, EnsureRegeneratesOnlyForANewSizeOrType) {
  ZWindowFunction w;
  w.Generate(32, 8, false);
  const std::vector<float> before = Values(w);
  w.SetParameter(60.0);
  // Neither the new parameter nor the complementary flag triggers a recomputation while size and
  // type match. To apply either one, call Generate.
  w.Ensure(32, 8, true);
  EXPECT_EQ(Values(w), before);
  w.Ensure(32, 2, false);
  EXPECT_EQ(Values(w), Generated(32, 2, false));
  w.Ensure(16, 2, false);
  EXPECT_EQ(Values(w), Generated(16, 2, false));
}

TEST(WindowFunction, TypeNamesFollowTheTypeNumbers) {
  EXPECT_STREQ(ZWindowFunction::TypeName(0), "Rectangular");
  EXPECT_STREQ(ZWindowFunction::TypeName(2), "Hann");
  EXPECT_STREQ(ZWindowFunction::TypeName(8), "Kaiser");
  // Numbers outside the table give null, so a caller must check the result before printing it.
  EXPECT_EQ(ZWindowFunction::TypeName(9), nullptr);
  EXPECT_EQ(ZWindowFunction::TypeName(-1), nullptr);
}

}  // namespace

}  // namespace window_function_test
