/*
 * Checks the response curve drawn for an equalizer, and the complex division, against values
 * worked out by hand and against a measured impulse response. The curve tests share one pattern:
 * set up an equalizer, refresh the graph, then ask for decibels at x, the base-10 logarithm of the
 * frequency in hertz, so 3.0 is 1 kHz. A graph works on copies taken by Refresh, so an edit shows
 * only after the next refresh. The last test runs the same filter sections through the audio
 * kernel, which ties the drawn curve to what is heard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ZSideChainEqTestSupport.h"
#include "analysis/EqShapeGraph.h"
#include "analysis/ZComplex.h"
#include "core/ZException.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "tests/support/ZSignal.h"

namespace eq_shape_graph_test {

namespace {

constexpr double kRate = 48000.0;

double Db(double amplitude) { return 20.0 * std::log10(amplitude); }

TEST(ZComplexDivision, DividesBySmithsMethodAndRefusesZero) {
  ZComplex a{3.0, 4.0};
  // (3 + 4i) / (1 + 2i) = (11 - 2i) / 5 = 2.2 - 0.4i, with the imaginary part of the divisor the
  // larger one.
  a.DivideBy(ZComplex{1.0, 2.0});
  EXPECT_NEAR(a.re, 2.2, 1e-15);
  EXPECT_NEAR(a.im, -0.4, 1e-15);
  ZComplex b{1.0, 1.0};
  b.DivideBy(ZComplex{4.0, 0.0});  // the |c| > |d| branch
  EXPECT_DOUBLE_EQ(b.re, 0.25);
  EXPECT_DOUBLE_EQ(b.im, 0.25);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A divisor with a NaN in either part is refused like a zero one.
  for (const ZComplex& zero : {ZComplex{0.0, 0.0}, ZComplex{nan, 1.0}, ZComplex{1.0, nan}}) {
    ZComplex c{1.0, 0.0};
    try {
      c.DivideBy(zero);
      ADD_FAILURE() << "no error";
    } catch (const ZException& e) {
      EXPECT_TRUE(e.Message() == "Complex division by zero.");
      EXPECT_EQ(e.Code(), 0);
    }
    EXPECT_EQ(c.re, 1.0) << "left unchanged";
    EXPECT_EQ(c.im, 0.0);
  }
}

TEST(EqShapeGraph, FlatWithoutSectionsAndSilentFromNyquistOn) {
  ZTestEqualizer t(0, kRate);
  EqShapeGraph graph(&t.eq, 0);
  EXPECT_EQ(graph.ResponseDb(3.0), -200.0) << "before the first refresh";
  graph.Refresh();
  EXPECT_FALSE(t.eq.NeedsUpdate) << "the refresh ran the pending update";
  // From about 3 Hz to 20 kHz, all below the Nyquist frequency of 24 kHz.
  for (double x : {0.5, 1.3, 3.0, 4.3}) EXPECT_EQ(graph.ResponseDb(x), 0.0) << x;
  // Nyquist itself already belongs to the silent range, so the comparison has to include it.
  EXPECT_EQ(graph.ResponseDb(std::log10(24000.0)), -200.0);
  EXPECT_EQ(graph.ResponseDb(5.0), -200.0);

  // An active cut without sections (slope "Off") contributes a factor 1.
  t.LowCut(100.0, 0);
  t.eq.NeedsUpdate = true;
  graph.Refresh();
  EXPECT_TRUE(graph.LowCutActive);
  EXPECT_EQ(graph.ResponseDb(2.0), 0.0);
}

TEST(EqShapeGraph, SectionsCountOnlyOnTheirChannels) {
  ZTestEqualizer t(2, kRate, 2);
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0);
  // Band 1 is taken off the left channel, so around 5 kHz the two curves differ by its 6 dB.
  t.SetBand(1, ZEqBandType::Peak, 5000.0, 6.0).L = false;
  t.Update();
  EqShapeGraph left(&t.eq, 0);
  EqShapeGraph right(&t.eq, 1);
  left.Refresh();
  right.Refresh();
  EXPECT_NEAR(left.ResponseDb(std::log10(5000.0)), right.ResponseDb(std::log10(5000.0)) - 6.0, 0.1);
  EXPECT_NEAR(left.ResponseDb(3.0), 6.0, 0.01);

  // Parallel averaged: the inactive section still counts as unity.
  t.eq.ParallelAllowed = true;
  t.eq.ParallelMode = 1;
  t.Update();
  left.Refresh();
  // The average of 1.9953 (6 dB) and 1 is 1.4976, or 3.51 dB. Leaving the inactive section out of
  // the average would give 6 dB.
  EXPECT_NEAR(left.ResponseDb(3.0), Db((std::pow(10.0, 6.0 / 20.0) + 1.0) / 2.0), 1e-9);
  EXPECT_NEAR(left.ResponseDb(3.0), 3.5, 0.01);
}

TEST(EqShapeGraph, ParallelModesAverageOrSum) {
  ZTestEqualizer t(2, kRate);
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 0.0);
  t.SetBand(1, ZEqBandType::Peak, 3000.0, 0.0);
  t.eq.ParallelAllowed = true;
  t.eq.ParallelMode = 2;
  t.Update();
  EqShapeGraph graph(&t.eq, 0);
  graph.Refresh();
  // Two bands of 0 dB have a factor of 1 at any frequency, so their sum is 2, or 6.02 dB, and
  // their average is 1, or 0 dB.
  EXPECT_NEAR(graph.ResponseDb(2.5), 6.020599913279624, 1e-9);
  t.eq.ParallelMode = 1;
  t.Update();
  graph.Refresh();
  EXPECT_NEAR(graph.ResponseDb(2.5), 0.0, 1e-9);

  // The mode is only followed while the equalizer allows parallel work.
  t.eq.ParallelAllowed = false;
  t.eq.ParallelMode = 2;
  t.Update();
  graph.Refresh();
  // In series the factors multiply to 1. Had mode 2 still been followed, this would read 6.02 dB.
  EXPECT_NEAR(graph.ResponseDb(2.5), 0.0, 1e-9);
}

TEST(EqShapeGraph, KeepsItsCopiesWhileTheRateIsUnusable) {
  ZTestEqualizer t(1, kRate);
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0);
  EqShapeGraph graph(&t.eq, 0);
  graph.Refresh();
  EXPECT_NEAR(graph.ResponseDb(3.0), 6.0, 1e-9);
  // An edit reaches the curve with the next refresh's pending update.
  t.SetBand(0, ZEqBandType::Peak, 1000.0, -3.0);
  t.eq.NeedsUpdate = true;
  graph.Refresh();
  EXPECT_NEAR(graph.ResponseDb(3.0), -3.0, 1e-9);
  // With this rate the refresh must neither take over the 9 dB edit nor clear the pending flag, so
  // the edit is not lost.
  t.eq.SampleRate = 0.5;
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 9.0);
  t.eq.NeedsUpdate = true;
  graph.Refresh();
  EXPECT_NEAR(graph.ResponseDb(3.0), -3.0, 1e-9);
  EXPECT_TRUE(t.eq.NeedsUpdate);
}

// The curve is the response of the very sections the audio path runs: the
// designed bells, shelves and cuts run on an impulse by the cascade kernel
// and measured there agree with it.
TEST(EqShapeGraph, MatchesTheMeasuredResponseOfTheAudioPath) {
  ZTestEqualizer t(6, kRate);
  t.SetBand(0, ZEqBandType::LowShelf, 150.0, -4.0);
  t.SetBand(1, ZEqBandType::Peak, 400.0, 6.0).HarmonicsDepth = 0.5;
  t.SetBand(2, ZEqBandType::PeakAnalog, 2000.0, -8.0).Width = 0.5;
  t.SetBand(3, ZEqBandType::HighShelf, 6000.0, 5.0);
  t.SetBand(4, ZEqBandType::Notch, 9000.0, 0.0).Width = 0.7;
  t.SetBand(5, ZEqBandType::Peak, 3000.0, 9.0).L = false;  // not on the left channel
  t.LowCut(40.0, 4);
  t.HighCut(15000.0, 3);
  t.Update();
  ASSERT_TRUE(t.eq.LowCutActive && t.eq.HighCutActive);

  // Gathers what the left channel runs: the band sections switched on for channel 0, then both
  // cuts. Band 5 must stay out, or the measurement would show 9 dB around 3 kHz that the left
  // curve lacks.
  std::vector<ZFilterSection> chain;
  for (int32_t i = 0; i < t.eq.SectionCount; ++i)
    if (t.eq.Sections[i].IsOn(0)) chain.push_back(t.eq.Sections[i].Section);
  for (int32_t k = 0; k < t.eq.LowCut.Count; ++k) chain.push_back(t.eq.LowCut.Sections[k]);
  for (int32_t k = 0; k < t.eq.HighCut.Count; ++k) chain.push_back(t.eq.HighCut.Sections[k]);
  ASSERT_GT(chain.size(), 12u);

  // 65536 samples last about 1.37 s, which gives the low cut at 40 Hz time to ring out before the
  // response is cut off.
  constexpr int64_t kLength = 1 << 16;
  const std::vector<float> impulse = testsupport::Impulse(kLength);
  std::vector<float> response(kLength);
  std::vector<ZFilterSectionState> states(chain.size());
  zkernel::ProcessFilterCascade(chain.data(), states.data(), static_cast<int32_t>(chain.size()), impulse.data(),
                                response.data(), static_cast<int32_t>(kLength), false);

  EqShapeGraph graph(&t.eq, 0);
  graph.Refresh();
  int compared = 0;
  for (int i = 0; i <= 60; ++i) {
    // 61 frequencies evenly spaced on a logarithmic scale from 20 Hz to 20 kHz; i = 30 gives about
    // 632 Hz.
    const double hz = 20.0 * std::pow(1000.0, i / 60.0);
    const double curve = graph.ResponseDb(std::log10(hz));
    // Far down, rounding in the float response can outweigh the tolerance of 0.01 dB.
    if (curve < -80.0) continue;
    EXPECT_NEAR(testsupport::ResponseDb(response.data(), kLength, hz, kRate), curve, 0.01) << hz << " Hz";
    ++compared;
  }
  // Keeps the skip above from emptying the test: at most 10 of the 61 points may drop out.
  EXPECT_GT(compared, 50);
}

}  // namespace

}  // namespace eq_shape_graph_test
