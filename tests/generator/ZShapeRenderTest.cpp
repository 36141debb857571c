// The shape render against closed forms: blend, mix, warps, smoothing, the
// post stage, and settings far outside their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <algorithm>
#include <numbers>
#include <vector>

#include "dsp/ZSmoother.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "tests/support/ZSignal.h"

namespace ZShapeRenderTest {

// Entries in one cycle. Around them the table has guards that can be read too, at -1, 8192 and
// 8193.
constexpr int32_t kN = 8192;

std::vector<float> TableOf(const ZSignalGenerator& g) { return std::vector<float>(g.Table(), g.Table() + kN); }

// A generator whose render settings are edited and rendered in one go.
struct Generator {
  std::unique_ptr<ZSignalGenerator> g = std::make_unique<ZSignalGenerator>();
  // The settings that RenderTable renders from; Settings holds the edited ones, which RenderInto
  // uses.
  ZShapeSettings& s() { return g->RenderSettings; }
  std::vector<float> Render() {
    g->RenderTable();
    return TableOf(*g);
  }
};

// No RenderTable call comes first: a new generator already holds a rendered table.
TEST(ZShapeRender, TheDefaultsRenderTheSineTableWithPeriodicGuards) {
  ZSignalGenerator g;
  const float* t = g.Table();
  EXPECT_EQ(std::memcmp(t, ZSignalGenerator::ShapeTable(5), sizeof(float) * kN), 0);
  EXPECT_EQ(t[-1], t[8191]);
  // Entry 8191 of the sine is sin(2π × 8191 / 8192), which equals -sin(π / 4096).
  EXPECT_EQ(t[-1], static_cast<float>(-std::sin(std::numbers::pi / 4096)));
  EXPECT_EQ(t[8192], t[0]);
  EXPECT_EQ(t[8193], t[1]);
  EXPECT_EQ(g.Settings.Shape, 5.0);
  EXPECT_EQ(g.RenderSettings.Shape, 5.0);

  g.Interpolate10 = false;  // not periodic: the guards hold the ends
  g.RenderTable();
  EXPECT_EQ(g.Table()[-1], g.Table()[0]);
  EXPECT_EQ(g.Table()[8192], g.Table()[8191]);
  EXPECT_EQ(g.Table()[8193], g.Table()[8191]);
}

TEST(ZShapeRender, ShapePositionsClampAndBlendNeighbours) {
  struct Case {
    double shape, storedBack, blend;
    // The position is held to 0 .. 15 and split into a lower neighbour and a blend. The lower one
    // stops at 14, so 15 is tables 14 and 15 at blend 1, and 5.5 is half of 5 and half of 6.
    int32_t a, b;
  } cases[] = {{15.0, 15.0, 1.0, 14, 15}, {40.0, 15.0, 1.0, 14, 15}, {-3.0, 0.0, 0.0, 0, 1}, {5.5, 5.5, 0.5, 5, 6}};
  for (const Case& c : cases) {
    Generator x;
    x.g->Normalize = false;
    x.s().Shape = c.shape;
    const std::vector<float> t = x.Render();
    // The render writes the clamped position back into its settings, so 40 reads as 15 afterwards.
    EXPECT_EQ(x.s().Shape, c.storedBack);
    EXPECT_EQ(x.g->ShapeBlend(), c.blend);
    const float* a = ZSignalGenerator::ShapeTable(c.a);
    const float* b = ZSignalGenerator::ShapeTable(c.b);
    for (int32_t i = 0; i < kN; i += 101)
      EXPECT_NEAR(t[static_cast<size_t>(i)], (1 - c.blend) * a[i] + c.blend * b[i], 1e-6) << c.shape << " " << i;
  }
}

TEST(ZShapeRender, PhaseRotatesByWholeEntriesWithinOneCycle) {
  const float* saw = ZSignalGenerator::ShapeTable(13);
  // Phase in cycles, and the entry where the saw's entry 0 lands: 0.25 × 8192 = 2048, and -0.25
  // wraps to 8192 - 2048 = 6144. A whole cycle either way moves nothing. These shifts are whole
  // entries, so the values must match exactly, without interpolation.
  const std::pair<double, int32_t> cases[] = {{0.25, 2048}, {-0.25, 6144}, {1.0, 0}, {-1.0, 0}, {0.5, 4096}};
  for (const auto& [phase, to] : cases) {
    Generator x;
    x.s().Shape = 13;
    x.s().Phase = phase;
    const std::vector<float> t = x.Render();
    for (int32_t j = 0; j < kN; j += 7) ASSERT_EQ(t[static_cast<size_t>((j + to) % kN)], saw[j]) << phase << " " << j;
  }
}

// The warps on the saw, which is linear in its index: each entry reads the
// saw at the warped position.
TEST(ZShapeRender, SkewAndFullSkewReadTheCycleAtTheirWarpedPositions) {
  // Each curve maps 0 to 0 and 1 to 1. The two cubics also keep the middle at 0.5, while full skew
  // moves it: for 0.5 the exponent is 10^0.5, about 3.16, and the middle of the cycle reads
  // position 0.11. A negative full skew is the same kind of curve turned about the centre.
  struct Case {
    double skew, fullSkew;
    double (*position)(double t);  // 0..1 of the cycle
  } cases[] = {
      {1.0, 0.0, [](double t) { return 4 * t * t * t - 6 * t * t + 3 * t; }},
      {-1.0, 0.0, [](double t) { return (-4.0 / 3) * t * t * t + 2 * t * t + t / 3; }},
      {0.0, 0.5, [](double t) { return std::pow(t, std::pow(10.0, 0.5)); }},
      {0.0, -0.7, [](double t) { return 1.0 - std::pow(1.0 - t, std::pow(10.0, 0.7)); }},
  };
  for (const Case& c : cases) {
    Generator x;
    x.g->Normalize = false;
    x.s().Shape = 13;
    x.s().Skew = c.skew;
    x.s().FullSkew = c.fullSkew;
    const std::vector<float> t = x.Render();
    double worst = 0.0;
    for (int32_t i = 0; i < kN - 1; ++i) {
      const double p = c.position(i / 8191.0) * 8191.0;
      // The saw falls from 1 by 1/4096 per entry, so linear interpolation between entries
      // reproduces it and the difference shows only an error in position.
      worst = std::max(worst, std::abs(t[static_cast<size_t>(i)] - (1.0 - p / 4096.0)));
    }
    EXPECT_LT(worst, 2e-6) << c.skew << " " << c.fullSkew;
  }
}

// Halve 0.5 stretches the 4096 entries of the first half over 6143 and squeezes those of the
// second into the remaining 2049.
TEST(ZShapeRender, HalveMovesTheCrossingBetweenTheHalfCycles) {
  Generator x;
  x.g->Normalize = false;
  x.s().Halve = 0.5;
  const std::vector<float> t = x.Render();
  const float* sine = ZSignalGenerator::ShapeTable(5);
  // First half 0 .. 6142, second 6143 .. 8191.
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[6142], sine[4095]);
  EXPECT_EQ(t[6143], 0.0f);
  EXPECT_EQ(t[8191], sine[8191]);
  for (int32_t i = 1; i < 6143; ++i) ASSERT_GT(t[static_cast<size_t>(i)], 0.0f) << i;
  for (int32_t i = 6144; i < kN; ++i) ASSERT_LT(t[static_cast<size_t>(i)], 0.0f) << i;
}

TEST(ZShapeRender, StepsSplitTheCycleAndRiseThroughTheirSegments) {
  Generator x;
  x.g->StepItemCount = 3;
  x.s().StepDepth = 1.0;
  const std::vector<float> t = x.Render();
  // Borders fall at k × 8192 / 3 rounded down, 2730 and 5461, and the default levels alternate 1,
  // -1, 1. An entry on either side of each border pins it.
  const std::pair<int32_t, float> edges[] = {{0, 1}, {2729, 1}, {2730, -1}, {5460, -1}, {5461, 1}, {8191, 1}};
  for (const auto& [i, v] : edges) EXPECT_EQ(t[static_cast<size_t>(i)], v) << i;

  // A shaped step reads its curve at entry (k × 1024) / length.
  for (int32_t count : {3, 7, 32}) {
    Generator z;
    z.g->Normalize = false;
    z.g->StepItemCount = count;
    z.g->Types[1] = 19;  // "Sine saw"
    z.g->StepBaseLowest = false;
    z.s().StepDepth = 1.0;
    const std::vector<float> r = z.Render();
    // The second step, with borders as above. For a count of 3 it has 5461 - 2730 = 2731 entries,
    // and its last one, k = 2730, reads curve entry 1023, so the index stays within 1024 entries.
    // The factor -1 below is the step's default level.
    const int32_t start = kN / count, end = 2 * kN / count, length = end - start;
    const float* curve = ZSignalGenerator::SegmentTable(19);
    for (int32_t k = 0; k < length; ++k)
      ASSERT_EQ(r[static_cast<size_t>(start + k)], static_cast<float>(-1.0 * curve[k * 1024 / length])) << count << " " << k;
  }

  // Type 1 ("Linear up"): from -1 (or 0) to the level across the step.
  for (bool lowest : {true, false}) {
    Generator y;
    y.g->Normalize = false;
    y.g->StepItemCount = 1;
    y.g->Types[0] = 1;
    y.g->StepBaseLowest = lowest;
    y.s().StepDepth = 1.0;
    const std::vector<float> r = y.Render();
    EXPECT_EQ(r[0], lowest ? -1.0f : 0.0f);
    // A rise of 2 over 1024 curve entries is about 0.00195 per entry, so the tolerance admits an
    // end one entry short of 1.
    EXPECT_NEAR(r[8191], 1.0f, 2e-3);
    for (int32_t i = 1; i < kN; ++i) ASSERT_GE(r[static_cast<size_t>(i)], r[static_cast<size_t>(i - 1)]);
  }
}

TEST(ZShapeRender, NormalisationAndThePostStage) {
  // With a scale of 2 and an add of 0.25 the whole offset is 0.75. Wrapping takes the length of
  // the range, 2, off what passes 1, so 1.5 becomes -0.5.
  struct Case {
    double level;  // a flat cycle
    bool normalize, post, wrap;
    double scale, add;
    float expected;
  } cases[] = {
      {0.05, true, false, false, 1, 0, 0.5f},     // a peak below 0.1 is divided by 0.1
      {0.0, true, false, false, 1, 0, 0.0f},      // silence stays silent
      {0.375, false, true, true, 2, 0.25, -0.5f}, // 2v + 0.75 = 1.5 wraps
      {0.375, false, true, false, 2, 0.25, 1.0f}, // or clamps
      {0.1, false, true, false, 2, 0.25, 0.95f},  // inside: 2v + 0.75
      {-0.8, false, false, false, 1, 0, -0.8f},   // no post: no clamp either
  };
  for (const Case& c : cases) {
    Generator x;
    x.g->Normalize = c.normalize;
    x.g->StepItemCount = 1;
    x.s().Steps[0] = c.level;
    // At full depth one step replaces the shape across the whole cycle, so the table is flat and
    // two entries are enough to check it.
    x.s().StepDepth = 1.0;
    x.s().PostEnable = c.post;
    x.s().PostWrap = c.wrap;
    x.s().PostScale = c.scale;
    x.s().PostAdd = c.add;
    const std::vector<float> t = x.Render();
    EXPECT_NEAR(t[100], c.expected, 1e-6) << c.level;
    EXPECT_NEAR(t[8000], c.expected, 1e-6) << c.level;
  }
  Generator sine;
  sine.s().PostEnable = true;
  sine.s().PostScale = 2.0;
  sine.s().PostAdd = 0.25;
  const std::vector<float> t = sine.Render();
  const float* v = ZSignalGenerator::ShapeTable(5);
  // The default is clamping: the sine's top would be 2.75 and is held at 1, its bottom -1.25 and
  // held at -1.
  for (int32_t i = 0; i < kN; i += 37)
    EXPECT_NEAR(t[static_cast<size_t>(i)], std::clamp(2.0f * v[i] + 0.75f, -1.0f, 1.0f), 1e-6) << i;
}

TEST(ZShapeRender, ALineEnvelopeAndTheDefaultPhaseTransformFollowTheGrid) {
  Generator x;
  x.g->Normalize = false;
  x.g->Envelope.DeletePoints();
  x.g->Envelope.ResetToLine(0.0, 1.0);
  x.s().EnvelopeDepth = 1.0;
  const std::vector<float> ramp = x.Render();
  double worst = 0.0;
  // At full depth the envelope takes the place of the sine. It is read at i / 8192, not i / 8191,
  // so the last entry is just below 1.
  for (int32_t i = 0; i < kN; ++i) worst = std::max(worst, std::abs(ramp[static_cast<size_t>(i)] - i / 8192.0));
  EXPECT_LT(worst, 1e-6);

  // The default transform resamples at i × 8192/8191: the last entry reads
  // entry 0 again.
  Generator y;
  y.g->Normalize = false;
  y.s().Shape = 13;
  y.g->TransformEnable = true;
  const std::vector<float> t = y.Render();
  const float* saw = ZSignalGenerator::ShapeTable(13);
  EXPECT_EQ(t[0], saw[0]);
  EXPECT_NEAR(t[8191], saw[0], 1e-5);
  // Entry 4095 reads position 4095 × 8192 / 8191, about 4095.49994, nearly halfway between two
  // entries.
  EXPECT_NEAR(t[4095], saw[4095] + (saw[4096] - saw[4095]) * (4095 * 8192.0 / 8191 - 4095), 1e-5);
}

TEST(ZShapeRender, TheWidestSmoothingIsTheDirectSumOfFiveHundredThirteenTaps) {
  Generator raw;
  raw.g->Normalize = false;
  raw.s().Shape = 11;  // rectangle: sharp edges to smooth
  const std::vector<float> source = raw.Render();
  raw.s().Smoothness = 1.0;
  const std::vector<float> viaFFT = raw.Render();

  // Smoothness 1 is a radius of 256 entries, hence 2 × 256 + 1 = 513 taps.
  ZSmoother direct(256.0);
  EXPECT_EQ(direct.TapCount(), 513);
  std::vector<float> reference(kN);
  direct.Apply(reference.data(), source.data(), kN, false);
  EXPECT_LT(testsupport::MaxAbsDifference(viaFFT.data(), reference.data(), kN), 1e-6);

  // A new smoothness at the same FFT size renders as a fresh generator does.
  raw.s().Smoothness = 0.5;
  const std::vector<float> reused = raw.Render();
  Generator fresh;
  fresh.g->Normalize = false;
  fresh.s().Shape = 11;
  fresh.s().Smoothness = 0.5;
  // Exact equality: nothing of the earlier, wider kernel may be left in the generator.
  EXPECT_EQ(reused, fresh.Render());
}

// One period of a sine through a circular smoothing: still a sine, scaled
// by the kernel's response at bin 1, here computed from its formula in
// double.
TEST(ZShapeRender, SmoothingASineScalesItByTheKernelsFirstBin) {
  for (double smoothness : {0.2, 1.0}) {
    Generator x;
    x.g->Normalize = false;
    x.s().Smoothness = smoothness;
    const std::vector<float> t = x.Render();
    const double r = 256.0 * smoothness;
    // The radius is rounded up to whole taps: smoothness 0.2 gives 51.2, so 52 on each side and
    // 105 in all. At j = r the weight is e^-4, about 0.018.
    const auto k = static_cast<int32_t>(std::ceil(r));
    double sum = 0.0, bin1 = 0.0;
    for (int32_t j = -k; j <= k; ++j) {
      const double w = std::exp(-std::pow(2.0 * j / r, 2.0));
      sum += w;
      // The kernel is symmetric, so the sine parts cancel and the cosine sum is the whole
      // response: the phase stays and only the amplitude changes.
      bin1 += w * std::cos(2.0 * std::numbers::pi * j / kN);
    }
    const double gain = bin1 / sum;
    double worst = 0.0;
    for (int32_t i = 0; i < kN; ++i)
      worst = std::max(worst, std::abs(t[static_cast<size_t>(i)] - gain * std::sin(2.0 * std::numbers::pi * i / kN)));
    EXPECT_LT(worst, 1e-5) << smoothness;
    EXPECT_NEAR(testsupport::ToneAmplitude(t.data(), kN, 1.0, kN), gain, 1e-5);
  }
}

TEST(ZShapeRender, AddedHarmonicsPlayTheCycleFasterOnTopOfTheFundamental) {
  const float* sine = ZSignalGenerator::ShapeTable(5);
  for (double fundamental : {1.0, 0.0}) {
    Generator x;
    x.g->Normalize = false;
    x.g->Fundamental = fundamental;
    x.s().Harmonic[0] = 1.0;  // harmonic 2
    const std::vector<float> t = x.Render();
    for (int32_t j = 0; j < kN; j += 13)
      EXPECT_NEAR(t[static_cast<size_t>(j)], fundamental * sine[j] + sine[(2 * j) % kN], 1e-6) << j;
  }
  // Started a quarter and half an entry late: read between two entries.
  Generator x;
  x.g->Normalize = false;
  x.s().Harmonic[0] = 0.5;
  x.s().HarmonicPhase[0] = 1.25 + 0.5 / kN;  // whole cycles drop out
  const std::vector<float> t = x.Render();
  for (int32_t j = 0; j < kN; j += 13) {
    // The phase drops its whole cycle and leaves 0.25 × 8192 = 2048 entries and a half. At j = 0
    // the harmonic thus reads the mean of entries 2048 and 2049.
    const int32_t q = (2 * j + 2048) % kN;
    const double read = sine[q] + (sine[(q + 1) % kN] - sine[q]) * 0.5;
    EXPECT_NEAR(t[static_cast<size_t>(j)], sine[j] + 0.5 * read, 1e-6) << j;
  }
}

TEST(ZShapeRender, RenderIntoUsesTheEditedSettingsAndLeavesTheTable) {
  ZSignalGenerator g;
  const std::vector<float> before = TableOf(g);
  g.Settings.Shape = 13;
  g.Settings.CustomDepth = 0.7;  // without a custom sample: rendered as 0, kept
  std::vector<float> preview(kN);
  // Renders Settings into the caller's buffer of 8192 entries and leaves Table() as it was.
  // SaveAsHostState below then hands the edit on, and RenderTable gives the same entries.
  g.RenderInto(preview.data());
  EXPECT_EQ(g.Settings.CustomDepth, 0.7);
  EXPECT_EQ(std::memcmp(preview.data(), ZSignalGenerator::ShapeTable(13), sizeof(float) * kN), 0);
  EXPECT_EQ(TableOf(g), before);
  g.SaveAsHostState();
  g.RenderTable();
  EXPECT_EQ(TableOf(g), preview);
}

// Settings far outside their ranges, and values that are not numbers:
// every table entry stays finite, and no read leaves the cycle (the
// sanitizer build checks the reads).
TEST(ZShapeRender, HostileSettingsRenderFiniteTables) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so each one spells out its NaN
    // or infinity instead of using the locals above.
    void (*apply)(ZSignalGenerator&);
  } cases[] = {
      {"Halve 3", [](ZSignalGenerator& g) { g.RenderSettings.Halve = 3; }},
      {"Halve -3", [](ZSignalGenerator& g) { g.RenderSettings.Halve = -3; }},
      {"Skew 5", [](ZSignalGenerator& g) { g.RenderSettings.Skew = 5; }},
      {"Skew -5", [](ZSignalGenerator& g) { g.RenderSettings.Skew = -5; }},
      {"FullSkew 40", [](ZSignalGenerator& g) { g.RenderSettings.FullSkew = 40; }},
      {"FullSkew -400", [](ZSignalGenerator& g) { g.RenderSettings.FullSkew = -400; }},
      {"Skew 1000", [](ZSignalGenerator& g) { g.RenderSettings.Skew = 1000; }},
      {"Phase 1e300", [](ZSignalGenerator& g) { g.RenderSettings.Phase = 1e300; }},
      {"NaN shape", [](ZSignalGenerator& g) { g.RenderSettings.Shape = std::numeric_limits<double>::quiet_NaN(); }},
      {"NaN warps",
       [](ZSignalGenerator& g) {
         g.RenderSettings.Halve = g.RenderSettings.Skew = g.RenderSettings.FullSkew = g.RenderSettings.Phase =
             std::numeric_limits<double>::quiet_NaN();
       }},
      {"NaN depths",
       [](ZSignalGenerator& g) {
         g.RenderSettings.EnvelopeDepth = g.RenderSettings.StepDepth = g.RenderSettings.Smoothness =
             std::numeric_limits<double>::quiet_NaN();
       }},
      {"infinite shape", [](ZSignalGenerator& g) { g.RenderSettings.Shape = std::numeric_limits<double>::infinity(); }},
      {"StepItemCount 0",
       [](ZSignalGenerator& g) {
         g.StepItemCount = 0;
         // The defaults render the plain sine, so the steps need some depth for their count to
         // matter.
         g.RenderSettings.StepDepth = 0.5;
       }},
      {"StepItemCount 99",
       [](ZSignalGenerator& g) {
         g.StepItemCount = 99;
         g.RenderSettings.StepDepth = 1;
       }},
      {"Types 50",
       [](ZSignalGenerator& g) {
         for (int32_t& t : g.Types) t = 50;
         g.Types[1] = -7;
         g.RenderSettings.StepDepth = 0.7;
       }},
      {"Smoothness 50", [](ZSignalGenerator& g) { g.RenderSettings.Smoothness = 50; }},
      {"harmonic phases", [](ZSignalGenerator& g) {
         g.RenderSettings.Harmonic[6] = 0.5;
         g.RenderSettings.HarmonicPhase[6] = -7.3;
       }},
  };
  (void)nan;
  (void)inf;
  for (const Case& c : cases) {
    ZSignalGenerator g;
    c.apply(g);
    g.RenderTable();
    for (int32_t i = -1; i <= kN + 1; ++i) ASSERT_TRUE(std::isfinite(g.Table()[i])) << c.name << " at " << i;
  }
  // A step count of 0 renders as one step: every entry written, none left
  // from an earlier borrower of the scratch.
  ZSignalGenerator g;
  g.StepItemCount = 0;
  g.RenderSettings.StepDepth = 1;
  g.RenderSettings.Steps[0] = 0.5;
  // Left on, normalising would divide the flat 0.5 by its own peak and give 1.
  g.Normalize = false;
  g.RenderTable();
  for (int32_t i = 0; i < kN; ++i) ASSERT_EQ(g.Table()[i], 0.5f) << i;
}

}  // namespace ZShapeRenderTest
