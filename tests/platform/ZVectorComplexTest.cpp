// Complex products, magnitude, phase and polar conversion against naive
// loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/vector/ZVectorComplex.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_complex_test {

namespace {

using zvectest::GuardedArray;

// Checks complex arithmetic on interleaved arrays, where the real part stands at 2k and the
// imaginary part at 2k + 1, and on split arrays with one array per part. Products are compared
// with the schoolbook formula under every overlap of whole arrays. Magnitude, phase and both polar
// conversions share one set of references computed from the same random values, so the interleaved
// and split forms must agree with the same numbers. Two further tests pin down extreme float
// magnitudes and the angle of zero.
template <class T>
class ZVectorComplexTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZVectorComplexTest, Precisions);

// Writes to a separate result, so both old parts of a and b are there for both formulas. The bound
// is k + 1 < size, not k < size - 1, which would wrap round for an empty vector. Example: (1 +
// 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 = 10.
template <class T>
std::vector<T> NaiveProduct(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> r(a.size());
  for (size_t k = 0; k + 1 < a.size(); k += 2) {
    r[k] = a[k] * b[k] - a[k + 1] * b[k + 1];
    r[k + 1] = a[k] * b[k + 1] + a[k + 1] * b[k];
  }
  return r;
}

// Casting one factor makes each product a double product, so float parts are squared and summed in
// double and rounded to T once, after the root.
template <class T>
T NaiveMagnitude(T re, T im) {
  return static_cast<T>(std::sqrt(static_cast<double>(re) * re + static_cast<double>(im) * im));
}

// The comparison holds for zeros of either sign. Without it atan2 would tell them apart and give
// pi for im = 0 and re = -0.
template <class T>
T NaivePhase(T re, T im) {
  return re == T(0) && im == T(0) ? T(0) : std::atan2(im, re);
}

TYPED_TEST(ZVectorComplexTest, ProductMatchesNaiveFormulaUnderEveryAliasing) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    // A count of n complex numbers takes 2 * n array elements, while the library calls are given
    // n.
    const auto a = zvectest::TestValues<T>(2 * n, -3, 3, 31u + static_cast<uint32_t>(n));
    const auto b = zvectest::TestValues<T>(2 * n, -3, 3, 37u + static_cast<uint32_t>(n));
    const auto want = NaiveProduct(a, b);
    const auto wantSquare = NaiveProduct(a, a);
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<T> ga(a, p.offset[0]), gb(b, p.offset[1]), dst(2 * n, p.offset[2]);
      zvec::MultiplyComplex(ga.Data(), gb.Data(), dst.Data(), n);
      EXPECT_TRUE(zvectest::Close(dst.Data(), want));
      // The vector form computes the formula's own roundings.
      EXPECT_TRUE(want.empty() || std::memcmp(dst.Data(), want.data(), sizeof(T) * want.size()) == 0) << "bit for bit";
      EXPECT_TRUE(dst.GuardsIntact());

      // These two inputs are overwritten by their calls, so they are copies of their own; ga and
      // gb stay intact for the cases that follow. Storing the real part before both old parts are
      // read would spoil the imaginary part.
      GuardedArray<T> inA(a, p.offset[0]), inB(b, p.offset[1]);
      zvec::MultiplyComplex(inA.Data(), gb.Data(), inA.Data(), n);
      EXPECT_TRUE(zvectest::Close(inA.Data(), want)) << "dst == a";
      zvec::MultiplyComplex(ga.Data(), inB.Data(), inB.Data(), n);
      EXPECT_TRUE(zvectest::Close(inB.Data(), want)) << "dst == b";

      GuardedArray<T> io(a, p.offset[0]);
      // Here io holds a and is multiplied by b. The complex product commutes, so the same
      // reference applies.
      zvec::MultiplyComplex(gb.Data(), io.Data(), n);
      EXPECT_TRUE(zvectest::Close(io.Data(), want)) << "in-place form";

      zvec::MultiplyComplex(ga.Data(), ga.Data(), dst.Data(), n);
      EXPECT_TRUE(zvectest::Close(dst.Data(), wantSquare)) << "a == b";
      GuardedArray<T> sq(a, p.offset[0]);
      zvec::MultiplyComplex(sq.Data(), sq.Data(), sq.Data(), n);
      EXPECT_TRUE(zvectest::Close(sq.Data(), wantSquare)) << "all the same";
      EXPECT_TRUE(sq.GuardsIntact());
    }
  }
}

TYPED_TEST(ZVectorComplexTest, MagnitudePhaseAndPolarMatchNaiveLoops) {
  using T = TypeParam;
  for (int32_t n : zvectest::kLengths) {
    const auto z = zvectest::TestValues<T>(2 * n, -5, 5, 51u + static_cast<uint32_t>(n));
    std::vector<T> re(n), im(n), mag(n), phase(n), back(2 * n), backRe(n), backIm(n);
    for (int32_t k = 0; k < n; ++k) {
      re[k] = z[2 * k];
      im[k] = z[2 * k + 1];
      mag[k] = NaiveMagnitude(re[k], im[k]);
      phase[k] = NaivePhase(re[k], im[k]);
    }
    for (int32_t k = 0; k < n; ++k) {
      // One assignment fills the interleaved and the split reference with the same value. They are
      // built from mag and phase, the very arrays fed to PolarToCartesian below, so errors of
      // Magnitude or Phase cannot blur that comparison.
      backRe[k] = back[2 * k] = mag[k] * std::cos(phase[k]);
      backIm[k] = back[2 * k + 1] = mag[k] * std::sin(phase[k]);
    }
    for (const auto& p : zvectest::kPlacements) {
      SCOPED_TRACE(zvectest::Describe(n, p));
      GuardedArray<T> gz(z, p.offset[0]), gre(re, p.offset[0]), gim(im, p.offset[1]);
      GuardedArray<T> m(n, p.offset[1]), ph(n, p.offset[2]);
      zvec::Magnitude(gz.Data(), m.Data(), n);
      EXPECT_TRUE(zvectest::Close(m.Data(), mag));
      zvec::Magnitude(gre.Data(), gim.Data(), m.Data(), n);
      EXPECT_TRUE(zvectest::Close(m.Data(), mag)) << "split";
      zvec::Phase(gz.Data(), ph.Data(), n);
      EXPECT_TRUE(zvectest::Close(ph.Data(), phase));
      zvec::Phase(gre.Data(), gim.Data(), ph.Data(), n);
      EXPECT_TRUE(zvectest::Close(ph.Data(), phase)) << "split";
      EXPECT_TRUE(m.GuardsIntact());
      EXPECT_TRUE(ph.GuardsIntact());

      // The two outputs swap the offsets that m and ph have, so magnitude and phase are also
      // written at each other's placement.
      GuardedArray<T> m2(n, p.offset[2]), ph2(n, p.offset[1]);
      zvec::CartesianToPolar(gz.Data(), m2.Data(), ph2.Data(), n);
      EXPECT_TRUE(zvectest::Close(m2.Data(), mag));
      EXPECT_TRUE(zvectest::Close(ph2.Data(), phase));
      zvec::CartesianToPolar(gre.Data(), gim.Data(), m2.Data(), ph2.Data(), n);
      EXPECT_TRUE(zvectest::Close(m2.Data(), mag)) << "split";
      EXPECT_TRUE(zvectest::Close(ph2.Data(), phase)) << "split";

      GuardedArray<T> gm(mag, p.offset[0]), gp(phase, p.offset[1]), out(2 * n, p.offset[2]);
      zvec::PolarToCartesian(gm.Data(), gp.Data(), out.Data(), n);
      EXPECT_TRUE(zvectest::Close(out.Data(), back));
      EXPECT_TRUE(out.GuardsIntact());
      GuardedArray<T> outRe(n, p.offset[2]), outIm(n, p.offset[0]);
      zvec::PolarToCartesian(gm.Data(), gp.Data(), outRe.Data(), outIm.Data(), n);
      EXPECT_TRUE(zvectest::Close(outRe.Data(), backRe)) << "split";
      EXPECT_TRUE(zvectest::Close(outIm.Data(), backIm)) << "split";

      // The round trip returns the values to within a few roundings.
      const double eps = std::numeric_limits<T>::epsilon();
      // A part near zero inherits an error in proportion to the whole magnitude, not to itself, so
      // a purely relative bound would be too strict. The last bound is therefore scaled by 5, the
      // range limit of z.
      EXPECT_TRUE(zvectest::Close(out.Data(), z, 8 * eps, 8 * eps * 5));
    }
  }
}

// Float magnitudes go through double: squares of tiny or huge parts would
// underflow to 0 or overflow to infinity in float.
TEST(ZVectorComplexFloatTest, MagnitudeNeitherUnderflowsNorOverflows) {
  // Both pairs are scaled 3-4-5 triangles. In float, 3e-30 squared is 9e-60 and would become 0,
  // and 3e30 squared is 9e60 and would become infinity; double holds both.
  const float z[4] = {3e-30f, 4e-30f, 3e30f, -4e30f};
  float m[2];
  zvec::Magnitude(z, m, 2);
  EXPECT_FLOAT_EQ(m[0], 5e-30f);
  EXPECT_FLOAT_EQ(m[1], 5e30f);
}

// Zero has no angle: every signed zero pair gives 0; the axes give exact
// quarter turns.
TYPED_TEST(ZVectorComplexTest, PhaseOfZeroIsZero) {
  using T = TypeParam;
  // Six interleaved pairs: the four sign combinations of zero, then (0, 2) on the positive
  // imaginary axis and (-1, 0) on the negative real axis.
  const T z[] = {0, 0, -T(0), 0, 0, -T(0), -T(0), -T(0), 0, 2, -1, 0};
  T ph[6];
  zvec::Phase(z, ph, 6);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ph[k], T(0)) << k;
  // The two axis angles are pi / 2 and pi as atan2 rounds them in T, compared exactly.
  EXPECT_EQ(ph[4], std::atan2(T(2), T(0)));
  EXPECT_EQ(ph[5], std::atan2(T(0), T(-1)));
}

}  // namespace

}  // namespace vector_complex_test
