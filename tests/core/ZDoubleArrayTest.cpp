#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "core/ZDoubleArray.h"

namespace double_array_test {

namespace {

void Fill(ZDoubleArray& a, const std::vector<double>& values) {
  for (double v : values) a.Add(v);
}

std::vector<double> Elements(const ZDoubleArray& a) { return std::vector<double>(a.begin(), a.end()); }

TEST(ZDoubleArraySort, NearlyEqualValuesKeepTheirOrder) {
  const double near = 1.0 + 5e-11;
  struct Case {
    std::vector<double> in, out;
  };
  const Case cases[] = {
      {{}, {}},
      {{3.0}, {3.0}},
      {{1.0, near, 0.5}, {0.5, 1.0, near}},
      {{near, 1.0, 0.5}, {0.5, near, 1.0}},
      {{2.0, -1.0, 2.0, 0.0, -1.0}, {-1.0, -1.0, 0.0, 2.0, 2.0}},
      {{5, 4, 3, 2, 1, 0, -1}, {-1, 0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    ZDoubleArray a;
    Fill(a, c.in);
    a.Sort();
    const std::vector<double> sorted = Elements(a);
    ASSERT_EQ(sorted.size(), c.out.size());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], c.out[i]) << i;
  }
}

TEST(ZDoubleArraySort, NotANumberIsNeverTakenFromTheRightRun) {
  // [NaN, 1] merges as NaN first (NaN - 1 > 1e-10 is false); [1, NaN]
  // stays; both runs then merge with 0.5 by the same rule.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ZDoubleArray a;
  Fill(a, {nan, 1.0, 0.5});
  a.Sort();
  EXPECT_TRUE(std::isnan(a[0]));
  EXPECT_EQ(a[1], 0.5);
  EXPECT_EQ(a[2], 1.0);
}

TEST(ZDoubleArraySort, LongArraysSortStablyThroughHeapScratchInTheirOwnStorage) {
  for (int32_t n : {ZDoubleArray::kStackScratch, ZDoubleArray::kStackScratch + 1, 30000}) {
    std::mt19937 random(static_cast<uint32_t>(n));
    std::uniform_int_distribution<int> key(0, 99);
    // Each value is a key plus a tiny tag below the tie distance that
    // records its first position, so stability shows in the tags.
    std::vector<std::pair<int, int>> tagged;
    ZDoubleArray a;
    for (int32_t i = 0; i < n; ++i) {
      const int k = key(random);
      tagged.emplace_back(k, i);
      a.Add(k + i * 1e-15);
    }
    const double* storage = a.Data();
    a.Sort();
    EXPECT_EQ(a.Data(), storage);
    std::stable_sort(tagged.begin(), tagged.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (int32_t i = 0; i < n; ++i)
      ASSERT_EQ(a[i], tagged[static_cast<size_t>(i)].first + tagged[static_cast<size_t>(i)].second * 1e-15)
          << n << " " << i;
  }
}

}  // namespace

}  // namespace double_array_test
