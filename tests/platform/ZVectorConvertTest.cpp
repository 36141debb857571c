// Precision conversion against casts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vector/ZVectorConvert.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_convert_test {

namespace {

using zvectest::GuardedArray;

// Converts random arrays from float to double and back the other way at every test length and
// placement, and compares them with static casts; the second test uses chosen values that show how
// narrowing rounds.
TEST(ZVectorConvertTest, BothDirectionsMatchCasts) {
  for (int32_t n : zvectest::kLengths) {
    const auto f = zvectest::TestValues<float>(n, -1e6, 1e6, 3u + static_cast<uint32_t>(n));
    const auto d = zvectest::TestValues<double>(n, -1e6, 1e6, 4u + static_cast<uint32_t>(n));
    // The range constructor widens element by element. Every float has an exact double, so this
    // direction involves no rounding.
    std::vector<double> wantWide(f.begin(), f.end());
    std::vector<float> wantNarrow(d.size());
    for (size_t i = 0; i < d.size(); ++i) wantNarrow[i] = static_cast<float>(d[i]);
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<float> src(f, p.offset[0]);
      GuardedArray<double> wide(n, p.offset[1]);
      zvec::Convert(src.Data(), wide.Data(), n);
      EXPECT_TRUE(zvectest::Close(wide.Data(), wantWide));
      EXPECT_TRUE(wide.GuardsIntact());

      GuardedArray<double> srcD(d, p.offset[0]);
      GuardedArray<float> narrow(n, p.offset[1]);
      zvec::Convert(srcD.Data(), narrow.Data(), n);
      EXPECT_TRUE(zvectest::Close(narrow.Data(), wantNarrow));
      EXPECT_TRUE(narrow.GuardsIntact());
    }
  }
}

// Halfway cases round to the even neighbour; out-of-range values become
// infinities, NaN stays NaN.
TEST(ZVectorConvertTest, NarrowingRoundsToNearestEven) {
  // All the sums built from this spacing below are exact in double, so the ties are real ties when
  // they reach the conversion.
  const double ulp = std::ldexp(1.0, -23);  // float spacing just above 1
  // 1 + ulp / 2 lies midway between 1 and 1 + ulp and goes down to the even 1; 1 + 3 * ulp / 2
  // lies midway between 1 + ulp and 1 + 2 * ulp and goes up to the even latter. At 0.51 ulp there
  // is no tie, so the nearer 1 + ulp wins. 1e-50 is far below half the smallest float denormal and
  // becomes 0.
  const double in[] = {1.0 + ulp / 2,
                       1.0 + 3 * ulp / 2,
                       1.0 + ulp * 0.51,
                       -(1.0 + ulp / 2),
                       1e300,
                       -1e300,
                       std::nan(""),
                       1e-50};
  float out[8];
  zvec::Convert(in, out, 8);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], static_cast<float>(1.0 + 2 * ulp));
  EXPECT_EQ(out[2], static_cast<float>(1.0 + ulp));
  EXPECT_EQ(out[3], -1.0f);
  EXPECT_EQ(out[4], std::numeric_limits<float>::infinity());
  EXPECT_EQ(out[5], -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(out[6]));
  EXPECT_EQ(out[7], 0.0f);
}

}  // namespace

}  // namespace vector_convert_test
