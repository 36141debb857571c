// Harmonics mode: the synthesis read back with FFTW's own transform, the
// harmonics generator's repeatability and post-processing, the randomizer.
#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <algorithm>
#include <numbers>
#include <random>
#include <vector>

#include "modulation/generator/ZSignalGenerator.h"

namespace ZHarmonicsRenderTest {

constexpr int32_t kN = 8192;

// The table's spectrum by FFTW (double precision, unscaled r2c): bins 0 .. N/2.
std::vector<std::complex<double>> SpectrumOf(const float* table) {
  std::vector<double> in(table, table + kN);
  std::vector<std::complex<double>> out(kN / 2 + 1);
  fftw_plan plan =
      fftw_plan_dft_r2c_1d(kN, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}

// Amplitude of the sine at bin k, and its phase in cycles (0..1).
double Amplitude(const std::vector<std::complex<double>>& x, int32_t k) { return 2.0 * std::abs(x[size_t(k)]) / kN; }
double PhaseCycles(const std::vector<std::complex<double>>& x, int32_t k) {
  // A sine of phase p is cos(φ + 2πp - π/2).
  double p = (std::arg(x[static_cast<size_t>(k)]) + std::numbers::pi / 2) / (2 * std::numbers::pi);
  return p - std::floor(p);
}
double CircularDistance(double a, double b) {
  const double d = std::abs(a - b);
  return std::min(d, 1.0 - d);
}

std::unique_ptr<ZSignalGenerator> HarmonicsGenerator() {
  auto g = std::make_unique<ZSignalGenerator>();
  g->Mode = ZSignalGenerator::kModeHarmonics;
  return g;
}

TEST(ZHarmonicsRender, TheDefaultRecordIsOneSineCycle) {
  auto g = HarmonicsGenerator();
  g->RenderTable();
  double worst = 0.0;
  for (int32_t j = 0; j < kN; ++j) worst = std::max(worst, std::abs(g->Table()[j] - std::sin(2 * std::numbers::pi * j / kN)));
  EXPECT_LT(worst, 1e-6);
  EXPECT_EQ(g->Table()[8192], g->Table()[0]);
}

TEST(ZHarmonicsRender, EveryHarmonicHasTheSquaredMagnitudeAndItsPhase) {
  auto g = HarmonicsGenerator();
  g->Normalize = false;
  ZHarmonicsRecord& r = g->CurrentHarmonics;
  std::mt19937 random(85);
  std::uniform_real_distribution<float> magnitude(0.0f, 0.15f), phase(0.0f, 1.0f);
  for (int32_t k = 0; k < ZHarmonicsRecord::kCount; ++k) {
    r.Magnitudes[k] = magnitude(random);  // above Count too: they must not sound
    r.Phases[k] = phase(random);
  }
  g->Count = 32;
  g->RenderTable();
  const std::vector<std::complex<double>> x = SpectrumOf(g->Table());
  for (int32_t k = 0; k < 32; ++k) {
    const double m = r.Magnitudes[k];
    EXPECT_NEAR(Amplitude(x, k + 1), m * m, 1e-5) << k;
    if (m * m > 1e-3) {
      EXPECT_LT(CircularDistance(PhaseCycles(x, k + 1), r.Phases[k]), 1e-5) << k;
    }
  }
  EXPECT_LT(std::abs(x[0]) / kN, 1e-6);
  for (int32_t k = 33; k <= kN / 2; ++k) ASSERT_LT(Amplitude(x, k), 1e-6) << k;

  // Inverted: every entry negated.
  std::vector<float> plain(g->Table(), g->Table() + kN);
  g->Invert = true;
  g->RenderTable();
  for (int32_t j = 0; j < kN; j += 17) EXPECT_EQ(g->Table()[j], -plain[static_cast<size_t>(j)]);

  // A count beyond the 256 harmonics that exist synthesises all 256.
  g->Count = 1000;
  g->Normalize = true;
  g->RenderTable();
  for (int32_t j = -1; j <= kN + 1; ++j) ASSERT_TRUE(std::isfinite(g->Table()[j]));
  EXPECT_GT(Amplitude(SpectrumOf(g->Table()), 256), 0.0);
}

TEST(ZHarmonicsRender, ASeedGivesOneSpectrumAndAnotherSeedAnother) {
  auto g = HarmonicsGenerator();
  g->Seed = 12345;
  ZHarmonicsRecord a, b, c;
  a.Fullness = b.Fullness = c.Fullness = 1.0;
  g->RenderHarmonics(a);
  g->RenderHarmonics(b);
  EXPECT_EQ(std::memcmp(a.Magnitudes, b.Magnitudes, sizeof a.Magnitudes), 0);
  EXPECT_EQ(std::memcmp(a.Phases, b.Phases, sizeof a.Phases), 0);
  g->Seed = 12346;
  g->RenderHarmonics(c);
  EXPECT_NE(std::memcmp(a.Magnitudes, c.Magnitudes, sizeof a.Magnitudes), 0);
  // Normalised to a largest magnitude of 1, the fundamental without phase.
  EXPECT_EQ(*std::max_element(a.Magnitudes, a.Magnitudes + 256), 1.0f);
  EXPECT_EQ(a.Phases[0], 0.0f);
  for (float m : a.Magnitudes) ASSERT_TRUE(m >= 0.0f && m <= 1.0f);

  // A render with the harmonics marked changed regenerates the rendered
  // record first, whatever it held.
  ZHarmonicsRecord fresh;
  g->RenderHarmonics(fresh);
  g->CurrentHarmonics.Magnitudes[9] = 0.9f;
  g->HarmonicsChanged = true;
  g->RenderTable();
  EXPECT_FALSE(g->HarmonicsChanged);
  EXPECT_EQ(std::memcmp(g->CurrentHarmonics.Magnitudes, fresh.Magnitudes, sizeof fresh.Magnitudes), 0);
}

// The post-processing steps on a sample's harmonics (SampleRatio 1: no
// generated part, no draw).
TEST(ZHarmonicsRender, PostProcessingMapsMagnitudesAsItsCurves) {
  struct Case {
    const char* name;
    void (*set)(ZHarmonicsRecord&);
    std::vector<std::pair<int32_t, float>> expected;  // index, magnitude
  } cases[] = {
      {"Sharpen 1", [](ZHarmonicsRecord& r) { r.Sharpen = 1; }, {{0, 1.0f}, {1, 0.0625f}, {4, 0.0016f}}},
      {"Sharpen -1", [](ZHarmonicsRecord& r) { r.Sharpen = -1; }, {{1, 0.8408964f}, {4, 0.6687403f}}},
      {"Clean 0.5", [](ZHarmonicsRecord& r) { r.Clean = 0.5; }, {{1, 0.5f}, {2, 0.0999999f}, {3, 0.0f}, {4, 0.0f}}},
      {"Compress 1", [](ZHarmonicsRecord& r) { r.Compress = 1; }, {{0, 1.0f}, {5, 0.999f}}},
      {"Harmonize 0.05",
       [](ZHarmonicsRecord& r) { r.Harmonize = 0.05; },
       {{0, 1.0f}, {1, 0.5f + 0.05f}}},
  };
  for (const Case& c : cases) {
    auto g = HarmonicsGenerator();
    g->SampleAvailable = true;
    const float sample[] = {1.0f, 0.5f, 0.46f, 0.44f, 0.2f, 0.001f};
    std::copy(std::begin(sample), std::end(sample), g->SampleMagnitudes);
    ZHarmonicsRecord r;
    r.SampleRatio = 1.0;
    c.set(r);
    g->RenderHarmonics(r);
    for (const auto& [i, m] : c.expected) EXPECT_NEAR(r.Magnitudes[i], m, 1e-6) << c.name << " at " << i;
  }
  // Harmonize with the fundamental alone adds H, H², H³ ... at harmonics 2,
  // 4, 8 ... until an added value falls below 1e-5 (that one still added).
  auto g = HarmonicsGenerator();
  g->SampleAvailable = true;
  g->SampleMagnitudes[0] = 1.0f;
  ZHarmonicsRecord r;
  r.SampleRatio = 1.0;
  r.Harmonize = 0.05;
  g->RenderHarmonics(r);
  float v = 1.0f;
  for (int32_t n : {2, 4, 8, 16}) {
    v *= 0.05f;
    EXPECT_NEAR(r.Magnitudes[n - 1], v, 1e-9) << n;
  }
  EXPECT_EQ(r.Magnitudes[31], 0.0f);
  EXPECT_EQ(r.Magnitudes[2], 0.0f);
}

TEST(ZHarmonicsRender, RandomizingByHalfMovesNoSettingByMoreThanHalf) {
  ZSignalGenerator g;
  ZHarmonicsRecord& r = g.EditedHarmonics;
  const int64_t seed = g.Seed;
  for (int32_t round = 0; round < 200; ++round) {
    const ZHarmonicsRecord before = r;
    g.Randomize(0.5);
    const std::pair<double, double> moved[] = {
        {before.Harmonicity, r.Harmonicity}, {before.Slope, r.Slope},       {before.Fullness, r.Fullness},
        {before.FundamentalMinimum, r.FundamentalMinimum},                    {before.Sharpen, r.Sharpen},
        {before.Noise, r.Noise},             {before.Clean, r.Clean},       {before.Compress, r.Compress},
        {before.Harmonize, r.Harmonize},     {before.SampleRatio, r.SampleRatio}};
    for (const auto& [a, b] : moved) ASSERT_LE(std::abs(a - b), 0.5) << round;
    ASSERT_TRUE(r.Harmonicity >= -1 && r.Harmonicity <= 1 && r.Fullness >= 0 && r.Fullness <= 1);
  }
  EXPECT_EQ(g.Seed, seed);
  // Fully: a new seed, and a randomized preset commits the edit.
  g.Mode = ZSignalGenerator::kModeHarmonics;
  g.RandomizePreset();
  EXPECT_EQ(std::memcmp(g.CurrentHarmonics.Magnitudes, g.EditedHarmonics.Magnitudes, sizeof r.Magnitudes), 0);
  EXPECT_EQ(g.CurrentHarmonics.Fullness, g.EditedHarmonics.Fullness);
}

}  // namespace ZHarmonicsRenderTest
