// Reductions against naive loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/ZDenormals.h"
#include "platform/vector/ZVectorStats.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_stats_test {

namespace {

using zvectest::GuardedArray;

template <class T>
class ZVectorStatsTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZVectorStatsTest, Precisions);

// The documented bound between the interleaved double accumulation and a
// sequential one: about n * 1.1e-16 of the sum of magnitudes, plus the one
// final rounding to T.
template <class T>
double SumTolerance(double reference, double sumOfMagnitudes, int32_t n) {
  return std::fabs(reference) * std::numeric_limits<T>::epsilon() +
         (n + 1) * 1.2e-16 * sumOfMagnitudes;
}

TYPED_TEST(ZVectorStatsTest, SumAndDotMatchSequentialDoubleAccumulation) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    const auto a = zvectest::TestValues<T>(n, -1, 1, 7u + static_cast<uint32_t>(n));
    const auto b = zvectest::TestValues<T>(n, -3, 3, 8u + static_cast<uint32_t>(n));
    double sum = 0, sumAbs = 0, dot = 0, dotAbs = 0;
    for (int32_t i = 0; i < n; ++i) {
      sum += a[i];
      sumAbs += std::fabs(a[i]);
      dot += static_cast<double>(a[i]) * b[i];
      dotAbs += std::fabs(static_cast<double>(a[i]) * b[i]);
    }
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<T> ga(a, p.offset[0]), gb(b, p.offset[1]);
      EXPECT_NEAR(zvec::Sum(ga.Data(), n), static_cast<T>(sum), SumTolerance<T>(sum, sumAbs, n));
      EXPECT_NEAR(zvec::Dot(ga.Data(), gb.Data(), n), static_cast<T>(dot),
                  SumTolerance<T>(dot, dotAbs, n));
    }
  }
}

// Float input is summed in double: a float accumulation would lose the
// small terms entirely.
TEST(ZVectorStatsFloatTest, SumKeepsSmallTermsNextToLargeOnes) {
  std::vector<float> x(1001, 1.0f);
  x[0] = 1.0e8f;
  EXPECT_EQ(zvec::Sum(x.data(), 1001), 1.0e8f + 1000.0f);
  float naive = 0;
  for (float v : x) naive += v;
  EXPECT_NE(naive, 1.0e8f + 1000.0f);  // the fault a float accumulator has
  std::vector<float> y(1001, 1.0f);
  y[0] = 1.0e4f;
  EXPECT_EQ(zvec::Dot(y.data(), y.data(), 1001), 1.0e8f + 1000.0f);
}

// Values on a coarse grid repeat, so the first index of the extreme is a
// real test of "first".
TYPED_TEST(ZVectorStatsTest, ExtremesAndFirstIndicesMatchNaiveScans) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    auto x = zvectest::TestValues<T>(n, -20, 20, 11u + static_cast<uint32_t>(n));
    for (T& v : x) v = std::round(v);
    if (n == 0) continue;
    int32_t minAt = 0, maxAt = 0;
    T maxAbs = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (x[i] < x[minAt]) minAt = i;
      if (x[i] > x[maxAt]) maxAt = i;
      maxAbs = std::max(maxAbs, std::fabs(x[i]));
    }
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<T> g(x, p.offset[0]);
      EXPECT_EQ(zvec::Min(g.Data(), n), x[minAt]);
      EXPECT_EQ(zvec::Max(g.Data(), n), x[maxAt]);
      int32_t at = -7;
      EXPECT_EQ(zvec::Min(g.Data(), n, &at), x[minAt]);
      EXPECT_EQ(at, minAt);
      EXPECT_EQ(zvec::Max(g.Data(), n, &at), x[maxAt]);
      EXPECT_EQ(at, maxAt);
      EXPECT_EQ(zvec::MaxAbs(g.Data(), n), maxAbs);
      T lo = 99, hi = -99;
      zvec::MinMax(g.Data(), n, &lo, &hi);
      EXPECT_EQ(lo, x[minAt]);
      EXPECT_EQ(hi, x[maxAt]);
    }
  }
}

TYPED_TEST(ZVectorStatsTest, EmptyInputGivesZeroAndNoIndex) {
  using T = TypeParam;
  const T x[1] = {5};
  int32_t at = 3;
  EXPECT_EQ(zvec::Sum(x, 0), T(0));
  EXPECT_EQ(zvec::Dot(x, x, -1), T(0));
  EXPECT_EQ(zvec::Min(x, 0), T(0));
  EXPECT_EQ(zvec::Max(x, -4, &at), T(0));
  EXPECT_EQ(at, -1);
  EXPECT_EQ(zvec::MaxAbs(x, 0), T(0));
  T lo = 1, hi = 1;
  zvec::MinMax(x, 0, &lo, &hi);
  EXPECT_EQ(lo, T(0));
  EXPECT_EQ(hi, T(0));
}

// NaNs are skipped wherever they stand (also first, and in every lane);
// only an all-NaN array gives NaN, and MaxAbs then gives 0.
TYPED_TEST(ZVectorStatsTest, NaNElementsAreSkipped) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const T inf = std::numeric_limits<T>::infinity();
  for (int32_t n : {3, 9, 33}) {
    SCOPED_TRACE(n);
    std::vector<T> x(n, nan);
    x[1] = -2;
    x[n - 1] = 6;
    int32_t at = -7;
    EXPECT_EQ(zvec::Max(x.data(), n, &at), T(6));
    EXPECT_EQ(at, n - 1);
    EXPECT_EQ(zvec::Min(x.data(), n, &at), T(-2));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(zvec::MaxAbs(x.data(), n), T(6));
    T lo = 0, hi = 0;
    zvec::MinMax(x.data(), n, &lo, &hi);
    EXPECT_EQ(lo, T(-2));
    EXPECT_EQ(hi, T(6));

    std::vector<T> allNaN(n, nan);
    EXPECT_TRUE(std::isnan(zvec::Max(allNaN.data(), n, &at)));
    EXPECT_EQ(at, 0);
    EXPECT_TRUE(std::isnan(zvec::Min(allNaN.data(), n)));
    EXPECT_EQ(zvec::MaxAbs(allNaN.data(), n), T(0));
    zvec::MinMax(allNaN.data(), n, &lo, &hi);
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));

    // An infinity is a value, not the "nothing seen" start.
    std::vector<T> withInf(n, nan);
    withInf[2] = -inf;
    EXPECT_EQ(zvec::Max(withInf.data(), n, &at), -inf);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(zvec::Min(withInf.data(), n), -inf);
  }
}

// The stereo peak in one pass is the larger of the two arrays' MaxAbs bit
// for bit, with denormals read as zero or not, with NaNs, infinities and
// signed zeros, at every length around the vector steps, a special value
// in one array, in the other or in both.
TEST(ZVectorStatsPair, TheStereoPeakEqualsEachArraysMaxAbs) {
  const float denorm = std::numeric_limits<float>::denorm_min();
  const float special[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, 3 * denorm, -denorm, 7 * denorm,
                           std::numeric_limits<float>::infinity(), -2.5f, 1e-3f};
  const uint32_t saved = ZDenormals::SaveModes();
  for (const bool zeroDenormals : {false, true}) {
    ZDenormals::SetDenormalsAreZero(zeroDenormals);
    for (int32_t n = 0; n <= 40; ++n) {
      for (int32_t k = 0; k < 12; ++k) {
        // Small values (denormals among them) with one special value or
        // none at a shifting place in each array.
        std::vector<float> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
          a[static_cast<size_t>(i)] = static_cast<float>((i * 7 + k) % 5) * denorm * ((i & 1) ? -1.0f : 1.0f);
          b[static_cast<size_t>(i)] = static_cast<float>((i * 3 + k) % 11) * 1e-4f * ((i & 2) ? -1.0f : 1.0f);
        }
        if (n > 0 && k < 8) a[static_cast<size_t>((k * 5) % n)] = special[k];
        if (n > 0 && k >= 4) b[static_cast<size_t>((k * 3 + 1) % n)] = special[k - 4];
        const float peak = zvec::MaxAbs(a.data(), b.data(), n);
        const float want = std::max(std::max(0.0f, zvec::MaxAbs(a.data(), n)), zvec::MaxAbs(b.data(), n));
        ASSERT_EQ(std::memcmp(&peak, &want, sizeof want), 0) << n << " " << k << " " << zeroDenormals;
      }
    }
  }
  ZDenormals::RestoreModes(saved);
}

}  // namespace

}  // namespace vector_stats_test
