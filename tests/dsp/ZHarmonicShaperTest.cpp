/*
 * Checks single samples against hand-computed Chebyshev values, then measures the harmonics added
 * to a sine. Both tests set drive and weights through one helper, and Process overwrites its
 * buffer in place.
 */
#include "dsp/ZHarmonicShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/ZSignal.h"

namespace harmonic_shaper_test {

namespace {

ZHarmonicShaper Shaper(double drive, double w1, double w2, double w3, double w4, double w5) {
  ZHarmonicShaper s;
  s.drive = drive;
  s.weight1 = w1;
  s.weight2 = w2;
  s.weight3 = w3;
  s.weight4 = w4;
  s.weight5 = w5;
  return s;
}

float Shaped(const ZHarmonicShaper& s, float x) {
  s.Process(&x, 1);
  return x;
}

TEST(ZHarmonicShaper, SingleTermsGiveTheirOffsetPolynomials) {
  struct Case {
    ZHarmonicShaper shaper;
    float input, output;
  };
  // Even terms are offset so that zero input stays zero: weight2 gives T2 + 1, so 0.5 becomes -0.5
  // + 1 = 0.5; weight4 gives T4 - 1, so 0.5 becomes -0.5 - 1 = -1.5.
  const Case cases[] = {
      {Shaper(1, 0, 0, 0, 0, 0), 0.7f, 0.0f},    {Shaper(2, 1, 0, 0, 0, 0), 0.75f, 1.5f},
      {Shaper(1, 0, 1, 0, 0, 0), 0.5f, 0.5f},    {Shaper(1, 0, 1, 0, 0, 0), 0.0f, 0.0f},
      {Shaper(1, 0, 0, 0, 1, 0), 1.0f, 0.0f},    {Shaper(1, 0, 0, 0, 1, 0), 0.5f, -1.5f},
      {Shaper(1, 0, 0, 1, 0, 0), 0.5f, -1.0f},   {Shaper(1, 0, 0, 0, 0, 1), 0.5f, 0.5f},
      {Shaper(1, 1, 0, 1, 0, 0), 3.0f, 4.0f},  // fundamental unclipped, T3(1) = 1
      {Shaper(1, 0, 0, 0, 1, 0), 0.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Shaped(c.shaper, c.input), c.output, 1e-6f) << c.input;
}

TEST(ZHarmonicShaper, ASineGainsExactlyItsWeightedHarmonics) {
  constexpr double kRate = 48000.0;
  // One second holds whole cycles of each measured tone. At amplitude 1 and drive 1, Tn of the
  // sine is purely its nth harmonic, so each weight reads back as an amplitude.
  std::vector<float> x = testsupport::Sine(48000, 1000.0, kRate, 1.0);
  Shaper(1, 1, 0.5, 0.25, 0.125, 0.0625).Process(x.data(), 48000);
  EXPECT_NEAR(testsupport::ToneAmplitude(x.data(), 48000, 1000.0, kRate), 1.0, 1e-3);
  EXPECT_NEAR(testsupport::ToneAmplitude(x.data(), 48000, 2000.0, kRate), 0.5, 1e-3);
  EXPECT_NEAR(testsupport::ToneAmplitude(x.data(), 48000, 3000.0, kRate), 0.25, 1e-3);
  EXPECT_NEAR(testsupport::ToneAmplitude(x.data(), 48000, 4000.0, kRate), 0.125, 1e-3);
  EXPECT_NEAR(testsupport::ToneAmplitude(x.data(), 48000, 5000.0, kRate), 0.0625, 1e-3);
}

}  // namespace

}  // namespace harmonic_shaper_test
