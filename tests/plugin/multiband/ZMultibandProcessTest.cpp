// One multiband sub-block: bands with mute and bypass, "Serial", dry/wet,
// block gains, the master processor, the analyzer feeds and the road of a
// channel the channel mode leaves unprocessed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMultibandTestPlugins.h"
#include "tests/support/ZSignal.h"

namespace multiband_process_test {

namespace {

using namespace testsupport;

// The buffers that tests give to a band's seen are sized with this too, so a test that reads them
// must run blocks of this length.
constexpr int32_t kBlock = 256;

// Stereo buffers of one bus (stride 2) around a noise input.
struct Block {
  // Every channel gets its own noise seed, so swapped channels would show as an error. The outputs
  // start at 7.0, far outside the noise, so a sample the plug-in fails to write shows too. The
  // arrays hold four channels, which limits buses to 2. The pointers refer to this object's own
  // vectors; a copied Block would still point into the original.
  explicit Block(int32_t n = kBlock, int32_t buses = 1) : n(n) {
    for (int32_t c = 0; c < 2 * buses; ++c) {
      in[c] = Noise(n, static_cast<uint32_t>(c + 1), 0.25);
      out[c].assign(static_cast<size_t>(n), 7.0f);
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
  // This enters at the sub-block and does not pass through ProcessHostBlock. Output left by an
  // earlier run stays in place until it is overwritten.
  void Run(ZAudioPluginMB& plugin) { plugin.ProcessBasicPlugin(inputs, outputs, n); }
  // The largest difference of output channel c from scale times input c.
  double Error(int32_t c, double scale) const {
    // The reference is the input buffer as it stands after the run, so it equals the fed signal
    // only while the plug-in leaves its inputs unchanged.
    double e = 0.0;
    for (int32_t i = 0; i < n; ++i) e = std::max(e, std::abs(out[c][i] - scale * in[c][i]));
    return e;
  }

  int32_t n;
  std::vector<float> in[4], out[4];
  float* inputs[4] = {};
  float* outputs[4] = {};
};

// The value is in the parameter's own unit: decibels for the gains, a share from 0 to 1 for
// DryWet. It is committed right away so that the next block works with it.
void SetProcessing(ZPercentParameter& p, double v) {
  p.Value().SetValue(v);
  p.CommitValue();
}

// The type is chosen first, because ReInitializeCrossover then sets the crossover up for the type
// it finds selected.
void Select(ZTestMultiband& plugin, int32_t type) {
  plugin.SelectType(type);
  plugin.ReInitializeCrossover(true);
}

TEST(ZMultibandProcess, OneBandWritesTheOutputsMutedZeroesThemBypassedCopiesTheBandInput) {
  ZTestMultiband plugin(1);
  PrepareMultiband(plugin);
  plugin.TestBand(0).gain = 0.5f;
  Block block;
  block.Run(plugin);
  EXPECT_LT(block.Error(0, 0.5), 1e-7);
  EXPECT_LT(block.Error(1, 0.5), 1e-7);

  SetProcessing(plugin.InputGain, 6.0);
  block.Run(plugin);  // the gain ramps in over this block
  plugin.BandBypasses[0]->SetNormalized(1.0);
  block.Run(plugin);
  // The bypassed band hands on its input after the input gain, about 1.995 times the signal. The
  // band's own gain of 0.5 no longer appears.
  EXPECT_LT(block.Error(0, std::pow(10.0, 0.3)), 1e-6);

  // The band is still bypassed, so this also checks that mute wins over bypass. The outputs hold
  // signal from the run before, so the zeroes must really be written.
  plugin.BandMutes[0]->SetNormalized(1.0);
  block.Run(plugin);
  EXPECT_EQ(PeakAbs(block.out[0].data(), kBlock) + PeakAbs(block.out[1].data(), kBlock), 0.0);
}

TEST(ZMultibandProcess, MutedBandsAddNothingBypassedOnesTheirInputAndMuteWins) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  Select(plugin, kCrossoverParallel);
  // The gains are powers of two, so each combination of active bands has its own sum. Each band
  // receives the full input: 1 + 2 + 4 = 7, without band 1 it is 5, with band 2 bypassed 1 + 2 + 1
  // = 4, and with band 2 muted as well 3.
  const float gains[3] = {1.0f, 2.0f, 4.0f};
  for (int32_t i = 0; i < 3; ++i) plugin.TestBand(i).gain = gains[i];
  struct Case {
    bool mute1, bypass2, mute2;
    double sum;
  };
  const Case cases[] = {{false, false, false, 7.0}, {true, false, false, 5.0}, {false, true, false, 4.0},
                        {false, true, true, 3.0}};
  for (const Case& c : cases) {
    // Every case sets all three switches, so nothing is left over from the case before.
    plugin.BandMutes[1]->SetNormalized(c.mute1 ? 1.0 : 0.0);
    plugin.BandBypasses[2]->SetNormalized(c.bypass2 ? 1.0 : 0.0);
    plugin.BandMutes[2]->SetNormalized(c.mute2 ? 1.0 : 0.0);
    Block block;
    block.Run(plugin);
    EXPECT_LT(block.Error(0, c.sum), 1e-6) << c.sum;
  }
}

TEST(ZMultibandProcess, SerialChainsTheBandsAndABypassedOneHandsItsInputOn) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  Select(plugin, kCrossoverSerial);
  const float gains[3] = {2.0f, 3.0f, 5.0f};
  for (int32_t i = 0; i < 3; ++i) {
    plugin.TestBand(i).gain = gains[i];
    plugin.TestBand(i).seen[0].assign(kBlock, 0.0f);
  }
  Block block;
  block.Run(plugin);
  // The gains multiply along the chain: 2 * 3 * 5 = 30. Band 2 therefore sees 2 * 3 = 6 times the
  // input.
  EXPECT_LT(block.Error(0, 30.0), 1e-5);
  // Band 2 received band 1's output.
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(plugin.TestBand(2).seen[0][i], 6.0f * block.in[0][i], 1e-6);

  // A bypassed band in the chain passes its input through; the first one
  // too, whatever the outputs held before the block.
  plugin.BandBypasses[0]->SetNormalized(1.0);
  // A new Block has its outputs at 7.0 again. If the bypassed first band left them alone, band 1
  // would work on that constant instead of the input. What remains is 3 * 5 = 15.
  Block second;
  second.Run(plugin);
  EXPECT_LT(second.Error(0, 15.0), 1e-5);
}

TEST(ZMultibandProcess, ForcedDryWetKeepsBandsWetOrGivesTheBandInput) {
  ZTestMultiband plugin(1);
  PrepareMultiband(plugin);
  plugin.TestBand(0).gain = 0.5f;
  // The parameter is set against the flag each time, fully dry under DryWet100 and fully wet under
  // DryWet0, so a correct result can come only from the flag. One block is enough for each, as a
  // forced mix shows no ramp.
  SetProcessing(plugin.DryWet, 0.0);
  plugin.DryWet100 = true;
  Block block;
  block.Run(plugin);
  EXPECT_LT(block.Error(0, 0.5), 1e-7);
  plugin.DryWet100 = false;
  SetProcessing(plugin.DryWet, 1.0);
  plugin.DryWet0 = true;
  block.Run(plugin);
  EXPECT_LT(block.Error(0, 1.0), 1e-7);
}

TEST(ZMultibandProcess, TheCompensatedDryPathIsTheDelayedBandInput) {
  ZTestMultiband plugin(1);
  plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
  PrepareMultiband(plugin);
  // latency is what the band reports and delay is what it does to the audio; they are kept equal,
  // as in a real band with look-ahead.
  plugin.TestBand(0).latency = plugin.TestBand(0).delay = 32;
  plugin.DryWet0 = true;
  std::vector<float> in = Noise(4 * kBlock, 3, 0.25), out(in.size());
  for (int32_t b = 0; b < 4; ++b) {
    // The compensation is brought up to date at the block start, so PrepareBlock has to come
    // before the sub-block for the dry delay to exist.
    plugin.PrepareBlock(kBlock);
    float* inputs[2] = {in.data() + b * kBlock, in.data() + b * kBlock};
    float* outputs[2] = {out.data() + b * kBlock, out.data() + b * kBlock};
    std::vector<float> right(kBlock);
    // Only the left output is kept. The right one goes to a scratch buffer so that the two
    // channels do not write to the same memory.
    outputs[1] = right.data();
    plugin.ProcessBasicPlugin(inputs, outputs, kBlock);
  }
  EXPECT_EQ(plugin.DryDelays.Count(), 1);
  // Output sample 32 + i must be input sample i. The comparison spans all four blocks, so the
  // delay line has to carry its 32 samples across each block boundary.
  EXPECT_LT(MaxAbsDifference(out.data() + 32, in.data(), 4 * kBlock - 32), 1e-7);
}

TEST(ZMultibandProcess, DryWetRampsAcrossOneBlock) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  SetProcessing(plugin.DryWet, 0.2);
  // Each call moves the ramp's starting point on to the current value, so it may run only once per
  // block. This one settles the mix at 0.2.
  plugin.ReadBlockState(100);
  SetProcessing(plugin.DryWet, 0.6);
  const ZMBBlockState ramp = plugin.ReadBlockState(100);
  EXPECT_TRUE(ramp.dryWetRamping);
  EXPECT_FLOAT_EQ(ramp.dryWetStart, 0.2f);
  // The step is the change over the block length: (0.6 - 0.2) / 100 = 0.004.
  EXPECT_FLOAT_EQ(ramp.dryWetStep, 0.004f);
  EXPECT_FLOAT_EQ(ramp.dryWetEnd, 0.6f);
  const ZMBBlockState steady = plugin.ReadBlockState(100);
  EXPECT_FALSE(steady.dryWetRamping);
  EXPECT_FLOAT_EQ(steady.dryWetStart, 0.6f);
}

TEST(ZMultibandProcess, TempGainRaisesTheBandInputsAndLowersTheOutput) {
  ZTestMultiband plugin(1, false, ZAudioPluginMB::kDryWet | ZAudioPluginMB::kInputGain |
                                     ZAudioPluginMB::kOutputGain | ZAudioPluginMB::kTempGain);
  PrepareMultiband(plugin);
  plugin.TestBand(0).seen[0].assign(kBlock, 0.0f);
  SetProcessing(plugin.TempGain, 6.0);
  Block block;
  block.Run(plugin);
  // The first run ramps the gain in; the second, whose input replaces the first in seen, runs at
  // the full gain of about 1.995. The band has unity gain, so the output returns to the plain
  // input once the gain is taken off again.
  block.Run(plugin);
  const double g = std::exp(6.0 * 0.11512925464970228);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(plugin.TestBand(0).seen[0][i], g * block.in[0][i], 1e-6);
  EXPECT_LT(block.Error(0, 1.0), 1e-6);
}

TEST(ZMultibandProcess, WithNoWetShareTheOutputGainIsOne) {
  ZTestMultiband plugin(1);
  PrepareMultiband(plugin);
  ASSERT_TRUE(plugin.MBDryWetAffectsOutputGain);
  SetProcessing(plugin.OutputGain, -12.0);
  SetProcessing(plugin.DryWet, 0.0);
  Block block;
  block.Run(plugin);
  block.Run(plugin);
  // With the mix fully dry the -12 dB are not applied. Fully wet they are, as 10^(-12/20) =
  // 10^-0.6, about 0.251. Each setting runs twice because the first block may still be ramping.
  EXPECT_LT(block.Error(0, 1.0), 1e-6);
  SetProcessing(plugin.DryWet, 1.0);
  block.Run(plugin);
  block.Run(plugin);
  EXPECT_LT(block.Error(0, std::pow(10.0, -0.6)), 1e-6);
}

TEST(ZMultibandProcess, ASwitchedOffMasterPassesTheSumUnprocessed) {
  ZTestMultiband plugin(2, true);
  PrepareMultiband(plugin);
  Select(plugin, kCrossoverParallel);
  plugin.Master().gain = 0.25f;
  ASSERT_NE(plugin.Options & ZAudioPluginMB::kOptionMasterSwitch, 0);
  Block block;
  block.Run(plugin);
  // Two unity bands in parallel add up to 2, and the master's 0.25 makes that 0.5. Switched off,
  // the master leaves the 2.0 as it is.
  EXPECT_LT(block.Error(0, 0.5), 1e-6);
  plugin.MasterEnabled = false;
  block.Run(plugin);
  EXPECT_LT(block.Error(0, 2.0), 1e-6);
}

// Records what the feeds hand over.
class ZRecordingAnalyzer : public ZSpectrumAnalyzer {
 public:
  struct Call {
    // Only the pointer is kept, so the tests can tell which buffer was fed but must not rely on
    // its samples later.
    const float* first;
    int32_t trace;
    int32_t bandBlocks;
  };
  void Feed(const float* const* signal, int32_t, int32_t, int32_t trace) override {
    // The band's block count at the moment of the feed shows whether the band had already run; -1
    // means that no band was set.
    calls.push_back({signal[0], trace, band != nullptr ? band->blocks : -1});
  }
  void Store(const ZStoreContext&) override {}
  std::vector<Call> calls;
  ZTestBand* band = nullptr;
};

TEST(ZMultibandProcess, SourceThreeFeedsTheInputBeforeTheBandsAndTheOutputAfter) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  ZRecordingAnalyzer analyzer;
  analyzer.Capabilities = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;
  analyzer.Source = 3;
  analyzer.SpectrumActive = true;
  analyzer.EnableWhenHidden = true;
  analyzer.band = &plugin.TestBand(0);
  plugin.Analyzer = &analyzer;
  Block block;
  const int32_t before = plugin.TestBand(0).blocks;
  block.Run(plugin);
  ASSERT_EQ(analyzer.calls.size(), 2u);
  EXPECT_EQ(analyzer.calls[0].first, block.inputs[0]);
  EXPECT_EQ(analyzer.calls[0].trace, 0);
  EXPECT_EQ(analyzer.calls[0].bandBlocks, before);
  EXPECT_EQ(analyzer.calls[1].first, block.outputs[0]);
  EXPECT_EQ(analyzer.calls[1].trace, 1);
  EXPECT_EQ(analyzer.calls[1].bandBlocks, before + 1);

  // Hidden and not kept running: nothing is fed.
  analyzer.EnableWhenHidden = false;
  block.Run(plugin);
  EXPECT_EQ(analyzer.calls.size(), 2u);
  // The analyzer is declared after the plug-in and is destroyed first, so the plug-in must not
  // keep the pointer.
  plugin.Analyzer = nullptr;
}

TEST(ZMultibandProcess, AnUnprocessedChannelRunsTheAllPassesOnlyForSplitsThatHaveThem) {
  const std::vector<float> input = Noise(kBlock, 9, 0.25);
  struct Case {
    int32_t type, slope, bands;
    bool changes;
  };
  const Case cases[] = {{kCrossoverLinearPhase, 3, 3, false}, {kCrossoverAnalog, 3, 1, false},
                        {kCrossoverAnalog, 0, 3, false}, {kCrossoverAnalog, 3, 3, true}};
  for (const Case& c : cases) {
    ZTestMultiband plugin(3);
    PrepareMultiband(plugin);
    plugin.ResetBands(c.bands, false);
    // The slope is set before Select, whose ReInitializeCrossover then works with it.
    plugin.CrossoverMode.SetNormalized(plugin.CrossoverMode.Value().PositionOf(c.slope));
    Select(plugin, c.type);
    std::vector<float> buffer(input);
    plugin.ProcessBypassed(buffer.data(), kBlock, true);
    if (!c.changes) {
      // The channel has to come back bit for bit, so the tolerance is exactly zero.
      EXPECT_EQ(MaxAbsDifference(buffer.data(), input.data(), kBlock), 0.0) << c.type << " " << c.slope;
      continue;
    }
    // What the three bands of a fresh channel add up to: P1 P0 of the input.
    ZAnalogCrossoverState state;
    std::vector<float> band(kBlock), sum(kBlock, 0.0f);
    // The same state passes through bands 0, 1 and 2 in this order, because the chained split
    // carries it from band to band.
    for (int32_t b = 0; b < 3; ++b) {
      plugin.AnalogCrossover.ProcessBandChained(state, b, input.data(), band.data(), kBlock);
      for (int32_t i = 0; i < kBlock; ++i) sum[static_cast<size_t>(i)] += band[static_cast<size_t>(i)];
    }
    // The lower bound proves that the all-passes ran at all; the next line proves that they match
    // the sum of the bands.
    EXPECT_GT(MaxAbsDifference(buffer.data(), input.data(), kBlock), 1e-3);
    EXPECT_LT(MaxAbsDifference(buffer.data(), sum.data(), kBlock), 1e-5);
  }
}

}  // namespace

}  // namespace multiband_process_test
