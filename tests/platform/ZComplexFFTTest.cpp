// The complex FFT against a direct DFT in both directions, unscaled, with
// the arrays in place, off the planned alignment or overlapping, and the
// sizes it refuses.
#include "platform/vector/ZComplexFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace complex_fft_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// x as n interleaved complex values; sign -1 forward, +1 inverse; in long
// double with the angle reduced exactly (jk mod n).
std::vector<double> ReferenceDft(const std::vector<float>& x, int32_t sign) {
  const auto n = static_cast<int64_t>(x.size() / 2);
  std::vector<double> out(x.size());
  for (int64_t k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (int64_t j = 0; j < n; ++j) {
      const double angle = sign * 2.0 * kPi * static_cast<double>((j * k) % n) / static_cast<double>(n);
      const long double c = std::cos(angle), s = std::sin(angle);
      const long double a = x[static_cast<size_t>(2 * j)], b = x[static_cast<size_t>(2 * j + 1)];
      re += a * c - b * s;
      im += a * s + b * c;
    }
    out[static_cast<size_t>(2 * k)] = static_cast<double>(re);
    out[static_cast<size_t>(2 * k + 1)] = static_cast<double>(im);
  }
  return out;
}

std::vector<float> RandomComplex(int32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<float> x(static_cast<size_t>(2 * n));
  for (float& v : x) v = static_cast<float>(dist(rng));
  return x;
}

double MaxError(const float* got, const std::vector<double>& want) {
  double worst = 0.0;
  for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::fabs(got[i] - want[i]));
  return worst;
}

// 32-byte aligned floats with spare room, so arrays can also start off it.
struct Buffer {
  explicit Buffer(int32_t floats)
      : data(static_cast<float*>(std::aligned_alloc(32, (static_cast<size_t>(floats) * 4 + 64 + 31) / 32 * 32)),
             std::free) {}
  std::unique_ptr<float, void (*)(void*)> data;
};

}  // namespace

TEST(ZComplexFFT, BothDirectionsMatchTheDftUnscaled) {
  for (const int32_t n : {2, 4, 8, 64, 512, 1024}) {
    SCOPED_TRACE(n);
    ZComplexFFT fft;
    ASSERT_TRUE(fft.Setup(n));
    EXPECT_EQ(fft.Size(), n);
    const std::vector<float> x = RandomComplex(n, 3u + static_cast<uint32_t>(n));
    // Error bound: a few roundings per stage, growing like the values.
    const double tolerance = 4.0 * 6e-8 * n * std::log2(static_cast<double>(n)) + 1e-6;
    Buffer src(2 * n), dst(2 * n);
    std::memcpy(src.data.get(), x.data(), x.size() * sizeof(float));
    fft.Forward(src.data.get(), dst.data.get());
    EXPECT_LT(MaxError(dst.data.get(), ReferenceDft(x, -1)), tolerance);
    fft.Inverse(src.data.get(), dst.data.get());
    EXPECT_LT(MaxError(dst.data.get(), ReferenceDft(x, +1)), tolerance);
    EXPECT_EQ(std::memcmp(src.data.get(), x.data(), x.size() * sizeof(float)), 0);  // the source is kept
  }
}

TEST(ZComplexFFT, InPlaceOffsetAndOverlappingArraysGiveTheSameValues) {
  const int32_t n = 256;
  ZComplexFFT fft;
  ASSERT_TRUE(fft.Setup(n));
  const std::vector<float> x = RandomComplex(n, 9);
  Buffer a(2 * n), b(2 * n);
  std::memcpy(a.data.get(), x.data(), x.size() * sizeof(float));
  fft.Forward(a.data.get(), b.data.get());
  const std::vector<float> expected(b.data.get(), b.data.get() + 2 * n);

  Buffer wide(6 * n);
  float* base = wide.data.get();
  // In place; source and destination one float off the alignment; a
  // destination overlapping the source.
  struct Case {
    int32_t src, dst;
  };
  for (const Case c : {Case{0, 0}, Case{1, 2 * n + 9}, Case{2, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.src << " -> " << c.dst);
    std::memcpy(base + c.src, x.data(), x.size() * sizeof(float));
    fft.Forward(base + c.src, base + c.dst);
    for (int32_t i = 0; i < 2 * n; ++i) ASSERT_EQ(base[c.dst + i], expected[static_cast<size_t>(i)]) << i;
  }
}

TEST(ZComplexFFT, ForwardThenInverseGivesNTimesTheSignal) {
  const int32_t n = 128;
  ZComplexFFT fft;
  ASSERT_TRUE(fft.Setup(n));
  const std::vector<float> x = RandomComplex(n, 5);
  std::vector<float> y = x;
  fft.Forward(y.data(), y.data());
  fft.Inverse(y.data(), y.data());
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], n * x[i], 2e-5 * n) << i;
}

TEST(ZComplexFFT, UnsupportedSizesLeaveItEmptyAndInert) {
  ZComplexFFT fft;
  for (const int32_t n : {0, 1, 3, 100, -8}) {
    EXPECT_FALSE(fft.Setup(n)) << n;
    EXPECT_EQ(fft.Size(), 0);
  }
  float data[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  fft.Forward(data, data);
  EXPECT_EQ(data[0], 1.0f);
  EXPECT_EQ(data[3], 4.0f);
  ASSERT_TRUE(fft.Setup(16));
  EXPECT_TRUE(fft.Setup(16));  // the same size keeps the plans
  fft.Release();
  EXPECT_EQ(fft.Size(), 0);
}

}  // namespace complex_fft_test
