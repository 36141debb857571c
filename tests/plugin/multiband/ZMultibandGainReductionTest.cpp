// The bands' gain-reduction curves folded into one curve per channel.
#include <gtest/gtest.h>

#include <vector>

#include "ZMultibandTestPlugins.h"

namespace multiband_gain_reduction_test {

namespace {

constexpr int32_t kLength = 64;

struct Fold {
  Fold() {
    PrepareMultiband(plugin);
    plugin.ReportsGainReduction = true;
  }
  // Band b reports the constant g on both channels (no curves for g < 0).
  void Report(int32_t b, float g) {
    std::vector<float> curve(kLength, g);
    const float* curves[2] = {curve.data(), curve.data()};
    plugin.FeedGainReductionMeter(&plugin.TestBand(b), g < 0.0f ? nullptr : curves, kLength, 2);
  }
  float At(int32_t c) const { return plugin.GainBuffers[static_cast<size_t>(c)][kLength - 1]; }

  ZTestMultiband plugin{3};
};

TEST(ZMultibandGainReduction, TheDeepestReductionOfTheBandsWins) {
  Fold fold;
  fold.Report(0, 0.9f);
  fold.Report(1, 0.5f);
  fold.Report(2, 0.7f);
  EXPECT_FLOAT_EQ(fold.At(0), 0.5f);
  EXPECT_FLOAT_EQ(fold.At(1), 0.5f);
  // The next block starts again from band 0.
  fold.Report(0, -1.0f);
  EXPECT_FLOAT_EQ(fold.At(0), 1.0f);
}

TEST(ZMultibandGainReduction, AMutedBandCountsAsReportingNothing) {
  Fold first;
  first.plugin.BandMutes[0]->SetNormalized(1.0);
  first.Report(0, 0.3f);
  first.Report(1, 0.8f);
  EXPECT_FLOAT_EQ(first.At(0), 0.8f);

  Fold second;
  second.plugin.BandMutes[1]->SetNormalized(1.0);
  second.Report(0, 0.9f);
  second.Report(1, 0.2f);
  EXPECT_FLOAT_EQ(second.At(0), 0.9f);
}

TEST(ZMultibandGainReduction, ReportsOutsideTheBandsOrTooLongChangeNothing) {
  Fold fold;
  fold.Report(0, 0.9f);
  fold.plugin.TestBand(2).BandIndex = 3;  // the band count
  fold.Report(2, 0.1f);
  EXPECT_FLOAT_EQ(fold.At(0), 0.9f);

  // A buffer too short for the report ends it: the later channel stays.
  fold.plugin.GainBuffers[0].assign(kLength / 2, 1.0f);
  fold.Report(1, 0.1f);
  EXPECT_FLOAT_EQ(fold.At(1), 0.9f);

  // Without either capability nothing is folded.
  fold.plugin.GainBuffers[0].assign(kLength, 1.0f);
  fold.plugin.ReportsGainReduction = false;
  fold.Report(0, 0.2f);
  EXPECT_FLOAT_EQ(fold.At(0), 1.0f);
}

}  // namespace

}  // namespace multiband_gain_reduction_test
