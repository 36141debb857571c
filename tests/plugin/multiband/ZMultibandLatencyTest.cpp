// The latency compensation of the bands: alignment delays to the slowest
// band and dry delays of each band's own latency.
#include <gtest/gtest.h>

#include <vector>

#include "ZMultibandTestPlugins.h"
#include "tests/support/ZAllocationCounter.h"

namespace multiband_latency_test {

namespace {

// The delay of every band's first line, or nothing for an empty set.
std::vector<int32_t> Delays(const ZDelayLineSets& set) {
  std::vector<int32_t> delays;
  for (int32_t k = 0; k < set.Count(); ++k) delays.push_back(set.LineCount(k) > 0 ? set.Line(k, 0).Delay() : -1);
  return delays;
}

struct LatencyCase {
  std::vector<int32_t> latencies;
  uint8_t features;
  std::vector<int32_t> alignment;
  std::vector<int32_t> dry;
};

TEST(ZMultibandLatency, AlignmentAndDryDelaysFollowTheBandLatencies) {
  const uint8_t dryWet = ZAudioPluginMB::kDryWet;
  const LatencyCase cases[] = {
      {{0, 64, 64}, dryWet, {64, 0, 0}, {0, 64, 64}},
      {{0, 64, 64}, 0, {64, 0, 0}, {}},
      {{128, 128, 128}, dryWet, {}, {128, 128, 128}},
      {{0, 0, 0}, dryWet, {}, {}},
      {{32}, dryWet, {}, {32}},
      {{32}, 0, {}, {}},
  };
  for (const LatencyCase& c : cases) {
    ZTestMultiband plugin(static_cast<int32_t>(c.latencies.size()), false, c.features);
    plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
    PrepareMultiband(plugin);
    plugin.ResetBands(static_cast<int32_t>(c.latencies.size()), false);
    for (size_t i = 0; i < c.latencies.size(); ++i) plugin.TestBand(static_cast<int32_t>(i)).latency = c.latencies[i];
    plugin.InitMultiBandLatencyCompensation();
    EXPECT_EQ(Delays(plugin.AlignmentDelays), c.alignment) << c.latencies.size() << " " << int(c.features);
    EXPECT_EQ(Delays(plugin.DryDelays), c.dry) << c.latencies.size() << " " << int(c.features);
    // One line per channel slot of every band.
    for (int32_t k = 0; k < plugin.DryDelays.Count(); ++k) EXPECT_EQ(plugin.DryDelays.LineCount(k), 2);
  }
}

TEST(ZMultibandLatency, BypassingTheSlowestBandShortensTheOthersAlignment) {
  ZTestMultiband plugin(3);
  plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
  PrepareMultiband(plugin);
  plugin.TestBand(0).latency = 10;
  plugin.TestBand(1).latency = 30;
  plugin.InitMultiBandLatencyCompensation();
  EXPECT_EQ(Delays(plugin.AlignmentDelays), (std::vector<int32_t>{20, 0, 30}));
  plugin.BandBypasses[1]->SetNormalized(1.0);
  plugin.InitMultiBandLatencyCompensation();
  EXPECT_EQ(Delays(plugin.AlignmentDelays), (std::vector<int32_t>{0, 10, 10}));
  EXPECT_EQ(Delays(plugin.DryDelays), (std::vector<int32_t>{10, 0, 0}));
}

// Band latencies that stop and start differing (a band's look-ahead moved
// on its own) switch the alignment off and on at a block start: once the
// lines exist that allocates nothing, and lines taken back start silent.
TEST(ZMultibandLatency, CompensationOffAndOnAgainAllocatesNothing) {
  ZTestMultiband plugin(3);
  plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
  PrepareMultiband(plugin);
  plugin.TestBand(1).latency = 16;
  plugin.InitMultiBandLatencyCompensation();
  std::vector<float> block(64, 1.0f);
  plugin.AlignmentDelays.Line(0, 0).Process(block.data(), 64);
  ZAllocationScope scope;
  plugin.TestBand(1).latency = 0;
  plugin.InitMultiBandLatencyCompensation();
  EXPECT_TRUE(plugin.AlignmentDelays.IsEmpty());
  plugin.TestBand(1).latency = 16;
  plugin.InitMultiBandLatencyCompensation();
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_EQ(Delays(plugin.AlignmentDelays), (std::vector<int32_t>{16, 0, 16}));
  std::vector<float> silent(64, 0.0f);
  plugin.AlignmentDelays.Line(0, 0).Process(silent.data(), 64);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(silent[static_cast<size_t>(i)], 0.0f) << i;
}

TEST(ZMultibandLatency, WithoutTheOptionNothingChanges) {
  ZTestMultiband plugin(3);
  plugin.Options &= static_cast<uint8_t>(~ZAudioPluginMB::kOptionAlignLatency);
  PrepareMultiband(plugin);
  plugin.TestBand(1).latency = 64;
  plugin.InitMultiBandLatencyCompensation();
  EXPECT_TRUE(plugin.AlignmentDelays.IsEmpty());
  EXPECT_TRUE(plugin.DryDelays.IsEmpty());
  // Sets already built stay as they are when the option goes.
  plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
  plugin.InitMultiBandLatencyCompensation();
  plugin.Options &= static_cast<uint8_t>(~ZAudioPluginMB::kOptionAlignLatency);
  plugin.TestBand(1).latency = 0;
  plugin.InitMultiBandLatencyCompensation();
  EXPECT_EQ(Delays(plugin.AlignmentDelays), (std::vector<int32_t>{64, 0, 64}));
}

}  // namespace

}  // namespace multiband_latency_test
