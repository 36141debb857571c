// Hann, Blackman and Bartlett windows: the known values, the defining
// formulas, the short-array rule and the in-place forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vector/ZVectorWindow.h"
#include "tests/platform/ZVectorTestSupport.h"

namespace vector_window_test {

namespace {

using zvectest::GuardedArray;

template <class T>
class ZVectorWindowTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZVectorWindowTest, Precisions);

constexpr double kPi = 3.14159265358979323846;

// The defining formulas, M = n - 1.
double HannAt(int32_t i, int32_t n) { return 0.5 - 0.5 * std::cos(2 * kPi * i / (n - 1)); }
double BlackmanAt(int32_t i, int32_t n, double alpha) {
  const double m = n - 1;
  return (alpha + 1) / 2 - 0.5 * std::cos(2 * kPi * i / m) - alpha / 2 * std::cos(4 * kPi * i / m);
}
double BartlettAt(int32_t i, int32_t n) {
  const double m = n - 1;
  return 2.0 * i <= m ? 2.0 * i / m : 2.0 - 2.0 * i / m;
}

template <class T>
struct WindowCase {
  const char* name;
  void (*outOfPlace)(const T* src, T* dst, int32_t n);
  void (*inPlace)(T* srcDst, int32_t n);
  double (*at)(int32_t i, int32_t n);
};

template <class T>
std::vector<WindowCase<T>> WindowCases() {
  return {
      {"Hann", [](const T* s, T* d, int32_t n) { zvec::ApplyHannWindow(s, d, n); },
       [](T* d, int32_t n) { zvec::ApplyHannWindow(d, n); }, HannAt},
      {"Blackman",
       [](const T* s, T* d, int32_t n) {
         zvec::ApplyBlackmanWindow(s, zvec::kBlackmanClassicAlpha, d, n);
       },
       [](T* d, int32_t n) { zvec::ApplyBlackmanWindow(zvec::kBlackmanClassicAlpha, d, n); },
       [](int32_t i, int32_t n) { return BlackmanAt(i, n, -0.16); }},
      {"Blackman alpha -0.3",
       [](const T* s, T* d, int32_t n) { zvec::ApplyBlackmanWindow(s, -0.3, d, n); },
       [](T* d, int32_t n) { zvec::ApplyBlackmanWindow(-0.3, d, n); },
       [](int32_t i, int32_t n) { return BlackmanAt(i, n, -0.3); }},
      {"Bartlett", [](const T* s, T* d, int32_t n) { zvec::ApplyBartlettWindow(s, d, n); },
       [](T* d, int32_t n) { zvec::ApplyBartlettWindow(d, n); }, BartlettAt},
  };
}

// Each element is multiplied by the window from its defining formula; a
// different evaluation order of the formula may move the double by an ulp,
// hence the tolerance of a few ulps of T. Shorter arrays than 3 pass through.
TYPED_TEST(ZVectorWindowTest, WindowsMultiplyByTheirDefiningFormulas) {
  using T = TypeParam;
  const double tol = 2 * std::numeric_limits<T>::epsilon();
  for (const auto& c : WindowCases<T>()) {
    SCOPED_TRACE(c.name);
    for (int32_t n : zvectest::kLengths) {
      const auto x = zvectest::TestValues<T>(n, -2, 2, 61u + static_cast<uint32_t>(n));
      std::vector<T> want = x;
      if (n >= 3) {
        for (int32_t i = 0; i < n; ++i) want[i] = static_cast<T>(x[i] * c.at(i, n));
      }
      for (const auto& p : zvectest::kPlacements) {
        SCOPED_TRACE(zvectest::Describe(n, p));
        GuardedArray<T> src(x, p.offset[0]), dst(n, p.offset[1]);
        c.outOfPlace(src.Data(), dst.Data(), n);
        EXPECT_TRUE(zvectest::Close(dst.Data(), want, tol, tol));
        EXPECT_TRUE(dst.GuardsIntact());
        GuardedArray<T> io(x, p.offset[0]);
        c.inPlace(io.Data(), n);
        EXPECT_TRUE(zvectest::Close(io.Data(), dst.Values())) << "in-place form";
        EXPECT_TRUE(io.GuardsIntact());
      }
    }
  }
}

// Applied to ones, the windows are their tables, symmetric with exact ends.
TYPED_TEST(ZVectorWindowTest, WindowsOfOnesHaveTheKnownValues) {
  using T = TypeParam;
  auto window = [](void (*apply)(T*, int32_t), int32_t n) {
    std::vector<T> w(n, T(1));
    apply(w.data(), n);
    return w;
  };
  auto hann = [](T* d, int32_t n) { zvec::ApplyHannWindow(d, n); };
  auto blackman = [](T* d, int32_t n) {
    zvec::ApplyBlackmanWindow(zvec::kBlackmanClassicAlpha, d, n);
  };
  auto bartlett = [](T* d, int32_t n) { zvec::ApplyBartlettWindow(d, n); };

  // Exact in float; in double the cosines may leave an ulp.
  const double tol = 2 * std::numeric_limits<T>::epsilon();
  EXPECT_TRUE(zvectest::Close(window(hann, 5).data(), {0, 0.5, 1, 0.5, 0}, 0, tol));
  EXPECT_TRUE(zvectest::Close(window(hann, 4).data(), {0, 0.75, 0.75, 0}, 0, tol));
  EXPECT_TRUE(zvectest::Close(window(bartlett, 5).data(), {0, 0.5, 1, 0.5, 0}, 0, tol));
  const T third2 = static_cast<T>(2.0 / 3.0);
  EXPECT_TRUE(zvectest::Close(window(bartlett, 4).data(), {0, third2, third2, 0}, 0, tol));
  EXPECT_TRUE(zvectest::Close(window(blackman, 5).data(), {0, 0.34, 1, 0.34, 0}, 0, 1e-7));
  for (auto apply : {+hann, +blackman, +bartlett}) {
    EXPECT_EQ(window(apply, 1), (std::vector<T>{1}));
    EXPECT_EQ(window(apply, 2), (std::vector<T>{1, 1}));
    const auto w = window(apply, 33);
    for (int32_t i = 0; i < 33; ++i) EXPECT_NEAR(w[i], w[32 - i], 1e-7) << i;
  }
}

}  // namespace

}  // namespace vector_window_test
