#include "dsp/kernels/ZSpectrumSlopeKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace spectrum_slope_kernel_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;

// The gain of bin k written out from its definition, in the precisions the
// kernel promises: the ratio in double rounded to float, the rest in float.
float ReferenceGain(int32_t k, int32_t n, double slope, double rate) {
  const float s = static_cast<float>(slope * 0.16609640474436813);
  const double c = 1.0 / (40.0 * n);
  const float r = static_cast<float>(k * rate * c);
  return std::exp(std::log(std::fmax(r, 1.0f)) * s);
}

// How far a wide build's bin may lie from the reference, in ulps of its
// value: the gain's bound of ZSpectrumSlopeKernel.h, 2.25 (1 + |s ln r|),
// twice for the product's rounding, plus one.
double WideBoundUlps(int32_t k, int32_t n, double slope, double rate) {
  const float s = static_cast<float>(slope * 0.16609640474436813);
  const float r = static_cast<float>(k * rate * (1.0 / (40.0 * n)));
  return 2.0 * 2.25 * (1.0 + std::fabs(s * std::log(std::fmax(r, 1.0f)))) + 1.0;
}

// The SSE build to the bit; the wide builds, whose groups take the lane
// approximations, within their bound.
TEST(SpectrumSlopeKernelTest, MatchesTheReferenceAtEveryLengthAndAcrossBlocks) {
  struct Case {
    double slope, rate;
  };
  std::vector<int32_t> lengths(std::begin(kerneltest::kLengths), std::end(kerneltest::kLengths));
  lengths.insert(lengths.end(), {1023, 1024, 1025, 2500});
  for (const Case c : {Case{4.5, 44100.0}, Case{-3.0, 48000.0}, Case{1.0, 8000.0}}) {
    ForEachBuild(zkernel::ApplySpectrumSlope, [&](auto build, const char* tier) {
      for (const int32_t n : lengths) {
        const std::string what = std::string(tier) + " n=" + std::to_string(n) + " slope=" + std::to_string(c.slope);
        const std::vector<float> src = kerneltest::Random<float>(n, 5u + n, 0.0f, 2.0f);
        std::vector<float> expected(src);
        for (int32_t k = 0; k < n; ++k) expected[k] = ReferenceGain(k, n, c.slope, c.rate) * src[k];
        Guarded<float> input(n, src), out(n);
        build(out.data(), input.data(), n, c.slope, c.rate);
        EXPECT_EQ(input.Values(), src) << what;
        Guarded<float> inPlace(n, src);
        build(inPlace.data(), inPlace.data(), n, c.slope, c.rate);
        if (build == kerneltest::Build(zkernel::ApplySpectrumSlope, ZCpuTier::SSE)) {
          EXPECT_EQ(out.Values(), expected) << what;
          EXPECT_EQ(inPlace.Values(), expected) << what << " in place";
        } else {
          EXPECT_EQ(inPlace.Values(), out.Values()) << what << " in place";
          for (int32_t k = 0; k < n; ++k) {
            const double ulp = std::ldexp(1.0, std::ilogb(std::fmax(std::fabs(expected[k]), 1e-30f)) - 23);
            ASSERT_LE(std::fabs(double(out[k]) - double(expected[k])), WideBoundUlps(k, n, c.slope, c.rate) * ulp)
                << what << " bin " << k;
          }
        }
        EXPECT_TRUE(out.Intact() && inPlace.Intact()) << what;
      }
    });
  }
}

TEST(SpectrumSlopeKernelTest, DecibelsPerOctaveAboveTwentyHertz) {
  // 1024 bins at 40960 Hz: 20 Hz apart, so bin k lies at 20 k Hz.
  const int32_t n = 1024;
  Guarded<float> ones(n, 1.0f);
  zkernel::ApplySpectrumSlope(ones.data(), ones.data(), n, 3.0, 40960.0);
  struct Case {
    int32_t bin;
    double gain;
  };
  for (const Case c : {Case{0, 1.0}, Case{1, 1.0}, Case{2, std::pow(10.0, 3.0 / 20)}, Case{4, std::pow(10.0, 6.0 / 20)},
                       Case{512, std::pow(10.0, 27.0 / 20)}}) {
    EXPECT_NEAR(ones[c.bin], c.gain, c.gain * 1e-5) << "bin " << c.bin;
  }
  EXPECT_TRUE(ones.Intact());
}

TEST(SpectrumSlopeKernelTest, UnityWhereTheSlopeHasNoEffect) {
  const int32_t n = 300;
  const std::vector<float> src = kerneltest::Random<float>(n, 77u, 0.0f, 3.0f);
  // No slope: every bin keeps its value.
  Guarded<float> flat(n);
  zkernel::ApplySpectrumSlope(flat.data(), Guarded<float>(n, src).data(), n, 0.0, 44100.0);
  EXPECT_EQ(flat.Values(), src);
  // A steep cut: bins at or below 20 Hz keep their value, the others fall.
  Guarded<float> cut(n, src);
  const double rate = 2.0 * n * 5.0;  // bins 5 Hz apart: bins 0 to 4 are at or below 20 Hz
  zkernel::ApplySpectrumSlope(cut.data(), cut.data(), n, -12.0, rate);
  for (int32_t k = 0; k <= 4; ++k) EXPECT_EQ(cut[k], src[k]) << k;
  for (int32_t k = 5; k < n; ++k) EXPECT_LE(cut[k], src[k]) << k;
  EXPECT_NEAR(cut[8], src[8] * std::pow(10.0, -12.0 / 20), 1e-5);  // 40 Hz: one octave
  EXPECT_TRUE(flat.Intact() && cut.Intact());
}

}  // namespace

}  // namespace spectrum_slope_kernel_test
