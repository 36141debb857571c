// What a curve does to a display spectrum before it paints: slope, gain,
// smoothing and bars, decibels and level units, and the samplers; with the
// smoother's padded forms on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "analysis/ZDisplayLevels.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "dsp/ZSmoother.h"

namespace ZDisplayShapingTest {

namespace {

// 1024 points is the length of the display spectra in these tests; Apply and the level conversions
// get no length, so a shorter vector must not be passed to them.
std::vector<float> Flat(float v) { return std::vector<float>(1024, v); }
double Db(double v) { return 20.0 * std::log10(v); }

}  // namespace

TEST(ZDisplayShaping, SlopeGainAndBarsShapeTheSpectrum) {
  ZSpectrumAnalyzer a;
  a.Gain = 0.0;
  a.Smoothness = 0.0;
  a.UpdateSmoothing();
  // Taken once and used for the whole test: later changes to the analyzer's slope, gain and view
  // type must reach Apply through these links.
  const ZSpectrumLinks links = a.Links();

  std::vector<float> s = Flat(1.0f);
  links.Apply(s.data());  // the default slope, 3 dB per octave
  EXPECT_FLOAT_EQ(s[0], 1.0f);
  // The 1024 points span log2(1000) = 9.9658 octaves, and point k lies k/1024 of the way along.
  // The last one therefore gets 3 * 9.9658 * 1023/1024 = 29.87 dB, while point 0 keeps its value.
  EXPECT_NEAR(Db(s[1023]), 3.0 * 9.9658 * 1023 / 1024, 0.01) << "about 29.87 dB";
  EXPECT_NEAR(Db(s[512]) - Db(s[511]), 3.0 * 9.9658 / 1024, 1e-4);

  a.Slope = 0.00005;  // below 0.0001: no slope
  a.Gain = -6.0;
  s = Flat(1.0f);
  links.Apply(s.data());
  // -6 dB is a factor of 10^(-6/20) = 0.501187, the same at each point because the slope is off.
  for (const float v : s) ASSERT_NEAR(v, 0.501187f, 1e-6f);

  struct Bars {
    int32_t viewType, bars;
  };
  // View type 2 draws 10 bars and type 1 draws 30. Types 0 and 7 must leave the spectrum exactly
  // as it is.
  for (const Bars b : {Bars{2, 10}, Bars{1, 30}, Bars{0, 0}, Bars{7, 0}}) {
    a.Gain = 0.0;
    a.Slope = 0.0;
    a.ViewType = b.viewType;
    s = Flat(0.1f);
    // A small ripple makes neighbouring points differ, so a spectrum that was not flattened into
    // bars cannot pass by chance.
    for (int32_t k = 0; k < 1024; ++k) s[k] += 0.0001f * static_cast<float>(k % 7);
    s[500] = 5.0f;
    const std::vector<float> before = s;
    links.Apply(s.data());
    if (b.bars == 0) {
      EXPECT_EQ(s, before) << "view type " << b.viewType;
      continue;
    }
    for (int32_t bar = 0; bar < b.bars; ++bar) {
      // Integer division spreads the points over bars of unequal width. With 10 bars, bar 4 runs
      // from 4096/10 = 409 up to, but not including, 5120/10 = 512.
      const int32_t first = 1024 * bar / b.bars, end = 1024 * (bar + 1) / b.bars;
      const float top = *std::max_element(before.begin() + first, before.begin() + end);
      for (int32_t k = first; k < end; ++k) ASSERT_EQ(s[k], top) << b.viewType << " point " << k;
    }
    if (b.viewType == 2) {
      // The peak at point 500 fills bar 4, points 409 to 511, and must not leak into either
      // neighbour.
      EXPECT_EQ(s[409], 5.0f);
      EXPECT_EQ(s[511], 5.0f);
      EXPECT_LT(s[408], 1.0f);
      EXPECT_LT(s[512], 1.0f);
    }
  }
}

TEST(ZDisplayShaping, DecibelsLevelsAndSamplers) {
  std::vector<float> s = Flat(0.0f);
  s[1] = 1.0f;
  s[2] = 0.5f;
  s[3] = 2.0f;
  s[4] = 0.001f;
  zdisplay::ConvertToDecibels(s.data());
  // Zero has no finite logarithm and comes out at the floor of -200 dB.
  EXPECT_NEAR(s[0], -200.0f, 1e-3f);
  EXPECT_NEAR(s[1], 0.0f, 1e-6f);
  EXPECT_NEAR(s[2], -6.0206f, 1e-4f);
  EXPECT_NEAR(s[4], -60.0f, 1e-3f);
  zdisplay::MapToLevels(s.data(), -60.0);
  // With a floor of -60 dB the level is 1 + dB/60, held within 0 to 1: -6.02 dB gives 0.89966, the
  // 2.0 above full scale stops at 1, and both -60 and -200 dB give 0.
  const float levels[5] = {0.0f, 1.0f, 0.89966f, 1.0f, 0.0f};
  for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(s[k], levels[k], 1e-4f) << k;
  std::vector<float> shallow = Flat(-0.5f);
  zdisplay::MapToLevels(shallow.data(), 0.0);  // a floor above -1 dB counts as -1
  EXPECT_FLOAT_EQ(shallow[0], 0.5f);

  struct Choice {
    double minX, maxX;
    int32_t left, right;
    zdisplay::Sampler sampler;
    int32_t halfWidth;
  };
  // The choice follows the points per pixel. 1024 points over 1024 pixels are interpolated; 256
  // over 100 and 1024 over 342, just under 3 each, take the larger of a pair; 1024 over 100, about
  // 10 each, take a window of half width 5. A NaN range falls back to interpolation, and a single
  // pixel gets a half width of 512.
  const Choice choices[] = {
      {0.0, 1.0, 0, 1023, zdisplay::Sampler::kLinear, -1},   {0.0, 0.25, 0, 99, zdisplay::Sampler::kMaxPair, 0},
      {0.0, 1.0, 0, 341, zdisplay::Sampler::kMaxPair, 0},    {0.0, 1.0, 0, 99, zdisplay::Sampler::kMaxWindow, 5},
      {0.0, NAN, 0, 99, zdisplay::Sampler::kLinear, -1},      {0.0, 1.0, 10, 10, zdisplay::Sampler::kMaxWindow, 512},
  };
  for (const Choice& c : choices) {
    const zdisplay::SamplerChoice got = zdisplay::ChooseSampler(c.minX, c.maxX, c.left, c.right);
    EXPECT_EQ(got.sampler, c.sampler) << c.maxX << " over " << c.right - c.left + 1;
    EXPECT_EQ(got.halfWidth, c.halfWidth) << c.maxX << " over " << c.right - c.left + 1;
  }

  std::vector<float> v(1024);
  for (int32_t k = 0; k < 1024; ++k) v[k] = static_cast<float>(k % 10) * 0.1f;
  v[5] = 0.95f;
  // Lies one point outside the window of half width 5 around point 0, so the maximum must stay
  // 0.95. The window also has to stop at the start of the array.
  v[6] = 0.99f;
  EXPECT_FLOAT_EQ(static_cast<float>(zdisplay::SampleMaxWindow(v.data(), 0.0, 5)), 0.95f) << "points 0 .. 5";
  // Position 1.0 is point 1023, so 1.5/1023 lies midway between 0.1 and 0.2.
  EXPECT_NEAR(zdisplay::SampleLinear(v.data(), 1.5 / 1023), 0.15, 1e-6);
  EXPECT_FLOAT_EQ(static_cast<float>(zdisplay::SampleMaxPair(v.data(), 4.5 / 1023)), 0.95f);
  EXPECT_NEAR(zdisplay::SampleLinear(v.data(), 1.0), v[1023], 1e-6);
  // At the right end the pair is the last two points; point 1024 must not be read.
  EXPECT_FLOAT_EQ(static_cast<float>(zdisplay::SampleMaxPair(v.data(), 1.0)), std::max(v[1022], v[1023]));
}

TEST(ZDisplayShaping, SmoothnessSetsTheSmoothersWidth) {
  struct Case {
    double smoothness;
    double width;
    int32_t taps;  // 0: the smoother only copies
  };
  // Smoothness is a share of the 1024 points: 0.01 gives 10.24, kept as 10, and 2.0 stops at 1024.
  // The tap count is twice the width plus one, so 10 has 21. A very small value and NaN come down
  // to width 1, which copies.
  const Case cases[] = {{0.01, 10.0, 21}, {0.002, 1.0, 0}, {2.0, 1024.0, 2049}, {0.05, 51.0, 103}, {NAN, 1.0, 0}};
  for (const Case& c : cases) {
    ZSpectrumAnalyzer a;
    a.Smoothness = c.smoothness;
    a.UpdateSmoothing();
    EXPECT_DOUBLE_EQ(a.Smoother.Width(), c.width) << c.smoothness;
    if (c.taps > 0) {
      EXPECT_EQ(a.Smoother.TapCount(), c.taps) << c.smoothness;
    }
    std::vector<float> s(1024, 0.0f);
    s[300] = 1.0f;
    // Source and destination are the same array, so smoothing has to work in place.
    a.Smoother.Smooth(s.data(), s.data(), 1024, true);
    if (c.taps == 0) {
      EXPECT_EQ(s[300], 1.0f) << c.smoothness << ": a copy";
    }
  }
}

TEST(ZDisplayShaping, PaddedSmoothingKeepsConstantsAndGivesTheKernelForASpike) {
  for (const double width : {10.0, 30.0, 31.0, 51.0}) {
    ZSmoother smoother(width);
    const int32_t k = smoother.HalfWidth();
    for (const bool fft : {false, true}) {
      std::vector<float> c = Flat(0.75f), out(1024);
      smoother.Smooth(out.data(), c.data(), 1024, fft);
      // Holds up to both ends because the padding repeats the end values and the taps add up to 1;
      // padding with zeros would make the ends sag.
      for (int32_t i = 0; i < 1024; ++i) ASSERT_NEAR(out[i], 0.75f, 1e-5f) << width << " " << i;
      smoother.SmoothMaximum(out.data(), c.data(), 1024);
      for (int32_t i = 0; i < 1024; ++i) ASSERT_NEAR(out[i], 0.75f, 1e-6f) << width << " " << i;

      std::vector<float> spike = Flat(0.0f);
      spike[512] = 1.0f;
      smoother.Smooth(out.data(), spike.data(), 1024, fft);
      EXPECT_NEAR(std::accumulate(out.begin(), out.end(), 0.0), 1.0, 1e-5) << width << ": area 1";
      // Smoothing a single 1 reproduces the taps around it, with the middle tap at index k.
      for (int32_t j = -k; j <= k; ++j) ASSERT_NEAR(out[512 + j], smoother.Taps()[k + j], 1e-6f) << width << " " << j;
      smoother.SmoothMaximum(spike.data(), spike.data(), 1024);  // in place
      EXPECT_FLOAT_EQ(spike[512], 1.0f) << "peak 1";
      for (int32_t j = 1; j <= k; ++j) {
        // The flank is exp(-(2j/width)^2): for width 10, j = 5 gives exp(-1) = 0.368.
        const double flank = std::exp(-(2.0 * j / width) * (2.0 * j / width));
        ASSERT_NEAR(spike[512 + j], flank, 1e-5) << width << " " << j;
        ASSERT_NEAR(spike[512 - j], flank, 1e-5) << width << " " << j;
      }
      // Beyond the half width the kernel ends, so the value is exactly 0 and not merely small.
      EXPECT_EQ(spike[512 + k + 1], 0.0f);
    }
  }

  // The end values pad the array: a ramp's ends stay where a circular
  // smoothing would pull them towards each other.
  ZSmoother smoother(40.0);
  std::vector<float> ramp(1024), out(1024);
  for (int32_t i = 0; i < 1024; ++i) ramp[i] = static_cast<float>(i);
  smoother.Smooth(out.data(), ramp.data(), 1024, true);
  EXPECT_GT(out[0], 0.0f);
  // Padding with 0 lets only the right half of the kernel raise the first value, by a few points.
  // A circular smoothing would mix in values near 1023 and lift it far above 20.
  EXPECT_LT(out[0], 20.0f);
  EXPECT_GT(out[1023], 1003.0f);
  EXPECT_NEAR(out[512], 512.0f, 1e-2f) << "a straight line inside";
}

TEST(ZDisplayShaping, DirectAndFFTSmoothingAgreeForOneKernel) {
  std::vector<float> x(1024);
  for (int32_t i = 0; i < 1024; ++i) x[i] = 0.5f + 0.4f * std::sin(0.05f * static_cast<float>(i)) * std::cos(0.013f * i);
  for (const double width : {31.0, 64.0}) {
    ZSmoother smoother(width);
    // Without this the second run could take the direct path as well, and the comparison below
    // would prove nothing.
    ASSERT_TRUE(smoother.UsesFFT(true)) << width;
    std::vector<float> direct(1024), viaFft(1024);
    smoother.Smooth(direct.data(), x.data(), 1024, false);
    smoother.Smooth(viaFft.data(), x.data(), 1024, true);
    for (int32_t i = 0; i < 1024; ++i) ASSERT_NEAR(direct[i], viaFft[i], 1e-5f) << width << " " << i;
  }
}

}  // namespace ZDisplayShapingTest
