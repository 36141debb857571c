// Element-wise arithmetic and limits against naive reference loops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorLimit.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_arith_test {

namespace {

using zvectest::BinaryCase;
using zvectest::ConstantCase;
using zvectest::UnaryCase;

// Runs the arithmetic and limit functions for float and double and compares them with plain scalar
// expressions. Most operations are rows of a table: a row pairs the library calls, separate and
// in-place, with the scalar lambdas that define the right answer, and a shared runner takes one
// row at a time. AddProduct has its own loop over lengths and placements, because it reads its
// destination and so has more ways to alias. The last tests use small hand-computed arrays for
// zero divisors, NaN and negative counts.
template <class T>
class ZVectorArithTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
// Each TYPED_TEST below is instantiated once for float and once for double, with the element type
// as TypeParam.
TYPED_TEST_SUITE(ZVectorArithTest, Precisions);

// The documented zero-divisor rule: 0 for a zero divisor, else the quotient.
template <class T>
T SafeQuotient(T x, T y) {
  // Minus zero compares equal to zero, so both signs take the first branch and give +0. A NaN
  // divisor compares unequal and falls through to the division, which gives NaN.
  return y == T(0) ? T(0) : x / y;
}

TYPED_TEST(ZVectorArithTest, TwoArrayOperationsMatchNaiveLoops) {
  using T = TypeParam;
  // A row holds the three-array call, the in-place call and a scalar reference for each. The
  // in-place reference takes the destination first, which matters for Subtract and Divide:
  // Subtract(s, d, n) must leave d - s, so d = 5 and s = 2 give 3, not -3.
  const BinaryCase<T> cases[] = {
      {"Add", [](const T* a, const T* b, T* d, int32_t n) { zvec::Add(a, b, d, n); },
       [](const T* s, T* d, int32_t n) { zvec::Add(s, d, n); }, [](T a, T b) { return a + b; },
       [](T d, T s) { return d + s; }},
      {"Subtract", [](const T* a, const T* b, T* d, int32_t n) { zvec::Subtract(a, b, d, n); },
       [](const T* s, T* d, int32_t n) { zvec::Subtract(s, d, n); }, [](T a, T b) { return a - b; },
       [](T d, T s) { return d - s; }},
      {"Multiply", [](const T* a, const T* b, T* d, int32_t n) { zvec::Multiply(a, b, d, n); },
       [](const T* s, T* d, int32_t n) { zvec::Multiply(s, d, n); }, [](T a, T b) { return a * b; },
       [](T d, T s) { return d * s; }},
      {"Divide", [](const T* a, const T* b, T* d, int32_t n) { zvec::Divide(a, b, d, n); },
       [](const T* s, T* d, int32_t n) { zvec::Divide(s, d, n); }, SafeQuotient<T>,
       SafeQuotient<T>},
      {"MaxEach", [](const T* a, const T* b, T* d, int32_t n) { zvec::MaxEach(a, b, d, n); },
       [](const T* s, T* d, int32_t n) { zvec::MaxEach(s, d, n); },
       [](T a, T b) { return a > b ? a : b; }, [](T d, T s) { return s > d ? s : d; }},
      {"MinEach", [](const T* a, const T* b, T* d, int32_t n) { zvec::MinEach(a, b, d, n); },
       [](const T* s, T* d, int32_t n) { zvec::MinEach(s, d, n); },
       [](T a, T b) { return a < b ? a : b; }, [](T d, T s) { return s < d ? s : d; }},
  };
  for (const auto& c : cases) zvectest::RunBinaryCase(c);
}

TYPED_TEST(ZVectorArithTest, ConstantOperationsMatchNaiveLoops) {
  using T = TypeParam;
  // The constant follows the reference lambda, then the value range. Both threshold constants,
  // -1.5 and 2.25, lie inside -10 to 10, so the range has values on either side of them and
  // neither branch of the reference is ruled out.
  const ConstantCase<T> cases[] = {
      {"AddConstant", [](const T* s, T k, T* d, int32_t n) { zvec::AddConstant(s, k, d, n); },
       [](T k, T* d, int32_t n) { zvec::AddConstant(k, d, n); }, [](T x, T k) { return x + k; },
       T(0.3), -10, 10},
      {"SubtractConstant",
       [](const T* s, T k, T* d, int32_t n) { zvec::SubtractConstant(s, k, d, n); },
       [](T k, T* d, int32_t n) { zvec::SubtractConstant(k, d, n); },
       [](T x, T k) { return x - k; }, T(2.7), -10, 10},
      {"MultiplyConstant",
       [](const T* s, T k, T* d, int32_t n) { zvec::MultiplyConstant(s, k, d, n); },
       [](T k, T* d, int32_t n) { zvec::MultiplyConstant(k, d, n); },
       [](T x, T k) { return x * k; }, T(-0.7071), -10, 10},
      {"ThresholdBelow", [](const T* s, T k, T* d, int32_t n) { zvec::ThresholdBelow(s, k, d, n); },
       [](T k, T* d, int32_t n) { zvec::ThresholdBelow(k, d, n); },
       [](T x, T k) { return x < k ? k : x; }, T(-1.5), -10, 10},
      {"ThresholdAbove", [](const T* s, T k, T* d, int32_t n) { zvec::ThresholdAbove(s, k, d, n); },
       [](T k, T* d, int32_t n) { zvec::ThresholdAbove(k, d, n); },
       [](T x, T k) { return x > k ? k : x; }, T(2.25), -10, 10},
  };
  for (const auto& c : cases) zvectest::RunConstantCase(c);
}

TYPED_TEST(ZVectorArithTest, SquareAndReciprocalMatchNaiveLoops) {
  using T = TypeParam;
  // The Reciprocal reference goes through SafeQuotient with numerator 1, so an input of zero is
  // expected to give 0 and not infinity.
  const UnaryCase<T> cases[] = {
      {"Square", [](const T* s, T* d, int32_t n) { zvec::Square(s, d, n); },
       [](T* d, int32_t n) { zvec::Square(d, n); }, [](T x) { return x * x; }, -10, 10},
      {"Reciprocal", [](const T* s, T* d, int32_t n) { zvec::Reciprocal(s, d, n); },
       [](T* d, int32_t n) { zvec::Reciprocal(d, n); }, [](T x) { return SafeQuotient(T(1), x); },
       -10, 10},
  };
  for (const auto& c : cases) zvectest::RunUnaryCase(c);
}

// AddProduct reads three arrays; every way of passing the same array twice
// must give the naive result.
TYPED_TEST(ZVectorArithTest, AddProductMatchesNaiveLoopUnderEveryAliasing) {
  using T = TypeParam;
  using zvectest::GuardedArray;
  for (int32_t n : zvectest::kLengths) {
    const auto a = zvectest::TestValues<T>(n, -4, 4, 1u + static_cast<uint32_t>(n));
    const auto b = zvectest::TestValues<T>(n, -4, 4, 2u + static_cast<uint32_t>(n));
    const auto d = zvectest::TestValues<T>(n, -4, 4, 3u + static_cast<uint32_t>(n));
    // The accumulator is taken by value, so a, b and d stay unchanged and serve as references for
    // every placement. It also lets one vector be passed as both accumulator and factor: the
    // factors are still read from the original.
    auto naive = [n](std::vector<T> acc, const std::vector<T>& x, const std::vector<T>& y) {
      for (int32_t i = 0; i < n; ++i) acc[i] += x[i] * y[i];
      return acc;
    };
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      // ga and gb are only read in the calls below and can be shared. AddProduct adds to what its
      // destination already holds, so each case needs a freshly filled destination.
      GuardedArray<T> ga(a, p.offset[0]), gb(b, p.offset[1]), gd(d, p.offset[2]);
      zvec::AddProduct(ga.Data(), gb.Data(), gd.Data(), n);
      EXPECT_TRUE(zvectest::Close(gd.Data(), naive(d, a, b)));
      EXPECT_TRUE(gd.GuardsIntact());

      GuardedArray<T> sq(d, p.offset[2]);
      zvec::AddProduct(ga.Data(), ga.Data(), sq.Data(), n);
      EXPECT_TRUE(zvectest::Close(sq.Data(), naive(d, a, a))) << "a == b";

      // The destination is also a factor, so each element must be read before it is replaced: a =
      // 2 and b = 3 must give 2 + 2 * 3 = 8.
      GuardedArray<T> da(a, p.offset[0]);
      zvec::AddProduct(da.Data(), gb.Data(), da.Data(), n);
      EXPECT_TRUE(zvectest::Close(da.Data(), naive(a, a, b))) << "srcDst == a";

      GuardedArray<T> db(b, p.offset[1]);
      zvec::AddProduct(ga.Data(), db.Data(), db.Data(), n);
      EXPECT_TRUE(zvectest::Close(db.Data(), naive(b, a, b))) << "srcDst == b";

      // With one array in all three roles the result is a + a * a, for example 3 + 9 = 12.
      GuardedArray<T> all(a, p.offset[0]);
      zvec::AddProduct(all.Data(), all.Data(), all.Data(), n);
      EXPECT_TRUE(zvectest::Close(all.Data(), naive(a, a, a))) << "all the same";
    }
  }
}

// A zero divisor of either sign gives +0 even for infinite or NaN
// numerators; a NaN divisor still gives NaN.
TYPED_TEST(ZVectorArithTest, ZeroDivisorGivesZero) {
  using T = TypeParam;
  const T inf = std::numeric_limits<T>::infinity();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  // Entries 0 to 4 have a zero divisor, entry 5 a NaN divisor. The rest are ordinary quotients: 6
  // / 2 = 3, 7 / -4 = -1.75, 8 / inf = 0 and 9 / 0.5 = 18.
  const std::vector<T> num = {1, -5, 0, inf, nan, 3, 6, 7, 8, 9};
  const std::vector<T> den = {0, -T(0), 0, 0, 0, nan, 2, -4, inf, 0.5};
  // The fill value 99 is none of the expected results, so an element that Divide leaves unwritten
  // shows up.
  std::vector<T> out(num.size(), T(99));
  zvec::Divide(num.data(), den.data(), out.data(), static_cast<int32_t>(num.size()));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i], T(0)) << i;
    // EXPECT_EQ accepts -0 as equal to 0, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(out[i])) << i;
  }
  EXPECT_TRUE(std::isnan(out[5]));
  EXPECT_EQ(out[6], T(3));
  EXPECT_EQ(out[7], T(-1.75));
  EXPECT_EQ(out[8], T(0));
  EXPECT_EQ(out[9], T(18));

  std::vector<T> r = {0, -T(0), 4, -0.5};
  zvec::Reciprocal(r.data(), 4);
  // Vector equality compares elements with ==, so the two leading zeros match whatever their sign;
  // the others are 1 / 4 and 1 / -0.5.
  EXPECT_EQ(r, (std::vector<T>{0, 0, 0.25, -2}));
}

// A comparison with NaN is false: thresholds let NaN through, and the
// element-wise forms keep their second operand.
TYPED_TEST(ZVectorArithTest, LimitsPassNaNAsDocumented) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  std::vector<T> x = {nan, -3, 5};
  zvec::ThresholdBelow(T(0), x.data(), 3);
  EXPECT_TRUE(std::isnan(x[0]));
  EXPECT_EQ(x[1], T(0));
  // This works on the result of the call before: {NaN, -3, 5} became {NaN, 0, 5} and now becomes
  // {NaN, 0, 1}.
  zvec::ThresholdAbove(T(1), x.data(), 3);
  EXPECT_TRUE(std::isnan(x[0]));
  EXPECT_EQ(x[2], T(1));

  std::vector<T> src = {nan, 2, 1};
  std::vector<T> dst = {4, nan, 3};
  // The destination is the second operand, and it is replaced only if src > dst. NaN > 4 is false
  // and keeps 4, 2 > NaN is false and keeps NaN, and 1 > 3 keeps 3.
  zvec::MaxEach(src.data(), dst.data(), 3);
  EXPECT_EQ(dst[0], T(4));
  EXPECT_TRUE(std::isnan(dst[1]));
  EXPECT_EQ(dst[2], T(3));
}

TYPED_TEST(ZVectorArithTest, NegativeCountChangesNothing) {
  using T = TypeParam;
  std::vector<T> a = {1, 2}, b = {3, 4};
  // Handling even one element would show in each of these calls: Add would turn b[0] from 3 into
  // 4, MultiplyConstant a[0] from 1 into 5, AddProduct b[0] into 4 and ThresholdBelow a[0] into
  // 10.
  zvec::Add(a.data(), b.data(), b.data(), -1);
  zvec::MultiplyConstant(T(5), a.data(), -7);
  zvec::AddProduct(a.data(), a.data(), b.data(), -2);
  zvec::ThresholdBelow(T(10), a.data(), -1);
  EXPECT_EQ(a, (std::vector<T>{1, 2}));
  EXPECT_EQ(b, (std::vector<T>{3, 4}));
}

}  // namespace

}  // namespace vector_arith_test
