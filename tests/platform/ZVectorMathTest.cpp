// Element-wise functions against naive loops over the standard library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vector/ZVectorMath.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_math_test {

namespace {

using zvectest::GuardedArray;
using zvectest::UnaryCase;

// Compares the element-wise functions with the standard library, for float and double. Functions
// with one input and one output are table rows handed to a shared runner, each with a separate and
// an in-place call and the scalar function as reference. SinCos has two outputs and so gets its
// own loop over lengths and placements. The last test checks signed zero, a negative number and
// infinity by hand.
template <class T>
class ZVectorMathTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZVectorMathTest, Precisions);

// Ranges include negative values and zeros where the function has special
// cases (NaN below 0, -inf at 0), so those agree with the library as well.
TYPED_TEST(ZVectorMathTest, FunctionsMatchTheStandardLibrary) {
  using T = TypeParam;
  // The last two numbers of a row are its value range. Exp reaches past float's limits: exp(100)
  // is about 2.7e43 and overflows to infinity in float but not in double, and exp(-100) is a float
  // denormal. Power 0.37 gives NaN for negative bases, while the whole exponent 3 keeps them
  // valid, as in -2 giving -8.
  const UnaryCase<T> cases[] = {
      {"Abs", [](const T* s, T* d, int32_t n) { zvec::Abs(s, d, n); },
       [](T* d, int32_t n) { zvec::Abs(d, n); }, [](T x) { return std::fabs(x); }, -10, 10},
      {"Sqrt", [](const T* s, T* d, int32_t n) { zvec::Sqrt(s, d, n); },
       [](T* d, int32_t n) { zvec::Sqrt(d, n); }, [](T x) { return std::sqrt(x); }, -1, 100},
      {"Log", [](const T* s, T* d, int32_t n) { zvec::Log(s, d, n); },
       [](T* d, int32_t n) { zvec::Log(d, n); }, [](T x) { return std::log(x); }, -1, 100},
      {"Exp", [](const T* s, T* d, int32_t n) { zvec::Exp(s, d, n); },
       [](T* d, int32_t n) { zvec::Exp(d, n); }, [](T x) { return std::exp(x); }, -100, 100},
      {"Sin", [](const T* s, T* d, int32_t n) { zvec::Sin(s, d, n); },
       [](T* d, int32_t n) { zvec::Sin(d, n); }, [](T x) { return std::sin(x); }, -20, 20},
      {"Cos", [](const T* s, T* d, int32_t n) { zvec::Cos(s, d, n); },
       [](T* d, int32_t n) { zvec::Cos(d, n); }, [](T x) { return std::cos(x); }, -20, 20},
      {"Power 0.37", [](const T* s, T* d, int32_t n) { zvec::Power(s, T(0.37), d, n); },
       [](T* d, int32_t n) { zvec::Power(T(0.37), d, n); },
       [](T x) { return std::pow(x, T(0.37)); }, -2, 10},
      {"Power 3", [](const T* s, T* d, int32_t n) { zvec::Power(s, T(3), d, n); },
       [](T* d, int32_t n) { zvec::Power(T(3), d, n); }, [](T x) { return std::pow(x, T(3)); }, -5,
       5},
  };
  for (const auto& c : cases) zvectest::RunUnaryCase(c);
}

TYPED_TEST(ZVectorMathTest, SinCosFillsBothArraysSineFirst) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    const auto x = zvectest::TestValues<T>(n, -20, 20, 5u + static_cast<uint32_t>(n));
    std::vector<T> wantSin(x.size()), wantCos(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
      // T selects the float or double overload of std::sin and std::cos, so the reference is
      // computed in the precision under test.
      wantSin[i] = std::sin(x[i]);
      wantCos[i] = std::cos(x[i]);
    }
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<T> src(x, p.offset[0]), s(n, p.offset[1]), c(n, p.offset[2]);
      zvec::SinCos(src.Data(), s.Data(), c.Data(), n);
      EXPECT_TRUE(zvectest::Close(s.Data(), wantSin));
      EXPECT_TRUE(zvectest::Close(c.Data(), wantCos));
      EXPECT_TRUE(s.GuardsIntact());
      EXPECT_TRUE(c.GuardsIntact());

      // The source may be one of the outputs.
      GuardedArray<T> shared(x, p.offset[0]), other(n, p.offset[1]);
      // The sines replace the input here, so both results must come from the old value. Reading it
      // again after the store would give the cosine of the sine.
      zvec::SinCos(shared.Data(), shared.Data(), other.Data(), n);
      EXPECT_TRUE(zvectest::Close(shared.Data(), wantSin));
      EXPECT_TRUE(zvectest::Close(other.Data(), wantCos));
    }
  }
}

TYPED_TEST(ZVectorMathTest, SpecialValuesFollowIeee) {
  using T = TypeParam;
  const T inf = std::numeric_limits<T>::infinity();
  // The same four inputs serve all three functions. They are never written, while r is overwritten
  // by each call.
  std::vector<T> x = {-T(0), T(0), -1, inf};
  std::vector<T> r(4);
  zvec::Sqrt(x.data(), r.data(), 4);
  // The square root of -0 is -0. Comparing with 0 alone would accept either sign, so the sign bit
  // is checked together with the value.
  EXPECT_TRUE(std::signbit(r[0]) && r[0] == T(0));
  EXPECT_EQ(r[1], T(0));
  EXPECT_TRUE(std::isnan(r[2]));
  EXPECT_EQ(r[3], inf);
  zvec::Log(x.data(), r.data(), 4);
  // The logarithm of zero is minus infinity for both signs of zero, unlike the square root, which
  // keeps the sign.
  EXPECT_EQ(r[0], -inf);
  EXPECT_EQ(r[1], -inf);
  EXPECT_TRUE(std::isnan(r[2]));
  zvec::Abs(x.data(), r.data(), 4);
  // Abs must clear the sign of -0 too; a version that negates only values below zero would leave
  // it, since -0 < 0 is false.
  EXPECT_FALSE(std::signbit(r[0]));
  EXPECT_EQ(r[2], T(1));
}

}  // namespace

}  // namespace vector_math_test
