// The multiband base's set-up and the figures it reports: latency, tail,
// sleep delay, largest block, side-chain decision and gains; and real audio
// through the children.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMultibandTestPlugins.h"
#include "dsp/ZOversamplerEngine.h"
#include "tests/support/ZSignal.h"

namespace multiband_figures_test {

namespace {

using namespace testsupport;

// Entry i of the list goes to band i. Bands past the end of the list keep the latency they had,
// and the list must not hold more entries than the plug-in has bands.
void SetLatencies(ZTestMultiband& plugin, std::initializer_list<int32_t> latencies) {
  int32_t i = 0;
  for (int32_t latency : latencies) plugin.TestBand(i++).latency = latency;
}

TEST(ZMultibandFigures, SerialSumsTheBandLatenciesAndOtherTypesTakeTheLargest) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  SetLatencies(plugin, {10, 20, 30});
  // Serial runs the bands one after another, so their delays add up: 10 + 20 + 30 = 60. Side by
  // side only the slowest counts, which is 30.
  plugin.SelectType(kCrossoverSerial);
  plugin.ReInitializeCrossover(true);
  EXPECT_EQ(plugin.GetPluginLatency(), 60);
  plugin.SelectType(kCrossoverParallel);
  plugin.ReInitializeCrossover(true);
  EXPECT_EQ(plugin.GetPluginLatency(), 30);
  // A bypassed band is not delayed by the alignment, so it reports nothing.
  plugin.BandBypasses[2]->SetNormalized(1.0);
  // Bands 0 and 1 remain with 10 and 20. The figure follows the bypass without another
  // ReInitializeCrossover.
  EXPECT_EQ(plugin.GetPluginLatency(), 20);
}

TEST(ZMultibandFigures, TheCrossoverAddsItsLatencyAndTail) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  EXPECT_EQ(plugin.GetPluginLatency(), 0);
  EXPECT_EQ(plugin.GetPluginTailSize(), 4096);  // "Analog"
  plugin.SelectType(kCrossoverLinearPhase);
  plugin.ReInitializeCrossover(true);
  // The bands report no latency here, as the 0 under "Analog" shows, so all 3072 samples come from
  // the crossover.
  EXPECT_EQ(plugin.GetPluginLatency(), 3072);
  EXPECT_EQ(plugin.GetPluginTailSize(), 6144);
  EXPECT_EQ(plugin.GetSleepTail(), 3072);
  // A tail of -1 is a marker, not a length. It has to replace the total: adding it would give 6143
  // and taking the largest would leave 6144.
  plugin.TestBand(1).tail = -1;
  EXPECT_EQ(plugin.GetPluginTailSize(), -1);
}

TEST(ZMultibandFigures, ADisabledMasterAddsItsTailAndLimitsTheBlockOnly) {
  ZTestMultiband plugin(2, true);
  PrepareMultiband(plugin);
  plugin.SelectType(kCrossoverParallel);
  plugin.ReInitializeCrossover(true);
  ZTestBand& master = plugin.Master();
  master.latency = 100;
  master.tail = 50;
  master.sleepTail = 70;
  master.ConfiguredMaxBlockSize = 64;
  EXPECT_EQ(plugin.GetPluginLatency(), 100);
  EXPECT_EQ(plugin.GetSleepTail(), 70);
  // Switching the master off takes its latency of 100 and its sleep tail of 70 out of the figures
  // at once. The tail of 50 and the block limit of 64 still count, as the lines below check.
  plugin.MasterEnabled = false;
  EXPECT_EQ(plugin.GetPluginLatency(), 0);
  EXPECT_EQ(plugin.GetSleepTail(), 0);
  EXPECT_EQ(plugin.GetPluginTailSize(), 50);
  // EffectiveMaxBlockSize is a stored result, so it is worked out again before it is read.
  plugin.UpdateMaxBlockSize();
  EXPECT_EQ(plugin.EffectiveMaxBlockSize, 64);
}

TEST(ZMultibandFigures, OneBandThatMayNotSleepKeepsThePluginAwake) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  plugin.WakeUp();
  EXPECT_TRUE(plugin.SleepArmed);
  plugin.TestBand(1).MaySleep = false;
  // SleepArmed is checked after a fresh WakeUp, since MaySleep was changed after the first one.
  plugin.WakeUp();
  EXPECT_FALSE(plugin.SleepArmed);
}

TEST(ZMultibandFigures, OnlyASideChainInputLetsABandReadTheSideChain) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  // Asking for a second input bus is not enough while the plug-in has just one. The split needs
  // both the band's request and a second bus, and each is taken away in turn to show it.
  // PrepareBlock makes the decision, so it runs after every change.
  plugin.TestBand(1).InputBusesRead = 2;
  plugin.PrepareBlock(64);
  EXPECT_FALSE(plugin.SideChainSplit);
  plugin.SetBusCounts(2, 1);
  plugin.PrepareBlock(64);
  EXPECT_TRUE(plugin.SideChainSplit);
  plugin.TestBand(1).InputBusesRead = 1;
  plugin.PrepareBlock(64);
  EXPECT_FALSE(plugin.SideChainSplit);
}

TEST(ZMultibandFigures, AnOversampledBandCountsInHostSamples) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  plugin.SelectType(kCrossoverParallel);
  plugin.ReInitializeCrossover(true);
  ZTestBand& band = plugin.TestBand(0);
  band.latency = 128;
  // The factor has to be updated before the setup is copied to the band. The two assertions then
  // make sure that the factor is 2 and that an oversampler exists before it is dereferenced.
  band.SetOversampling(2);
  band.UpdateOversamplingFactor();
  plugin.CopySetupToChild(band, true);
  ASSERT_EQ(band.OversamplingFactor, 2);
  ASSERT_TRUE(band.Oversampler);
  // The band states its 128 samples at twice the host rate, which makes 128 / 2 = 64 host samples.
  // The oversampler's own latency is added to that without being halved.
  EXPECT_EQ(plugin.GetPluginLatency(), 64 + band.Oversampler->GetLatency());
}

TEST(ZMultibandFigures, GainsFollowTheirParameters) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  EXPECT_FLOAT_EQ(plugin.GetInputGain(), 1.0f);
  plugin.InputGain.Value().SetValue(6.0);
  plugin.OutputLevel = 0.5f;
  plugin.OutputGain.Value().SetValue(-6.0);
  // 6 dB is a factor of 10^(6/20) = 10^0.3, about 1.995. The output side multiplies OutputLevel
  // with the gain: 0.5 * 10^-0.3, about 0.251.
  EXPECT_NEAR(plugin.GetInputGain(), std::pow(10.0, 0.3), 1e-6);
  EXPECT_NEAR(plugin.GetOutputGain(), 0.5 * std::pow(10.0, -0.3), 1e-6);
}

TEST(ZMultibandFigures, SetUpHandsTheRateToEveryBandThatThenProcessesAudio) {
  ZTestMultiband plugin(3, true);
  PrepareMultiband(plugin, 44100.0);
  for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(plugin.TestBand(i).HostSampleRate, 44100.0);
  EXPECT_DOUBLE_EQ(plugin.Master().HostSampleRate, 44100.0);
  EXPECT_EQ(plugin.AnalogStates.size(), 2u);

  // A band processor is a whole plug-in: its host block runs its gain.
  ZTestBand& band = plugin.TestBand(1);
  band.gain = 0.5f;
  const std::vector<float> sine = Sine(4096, 1000.0, 44100.0, 0.5);
  std::vector<float> inL(sine), inR(sine), outL(sine.size()), outR(sine.size());
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  band.ProcessHostBlock(inputs, outputs, 4096, nullptr);
  // An amplitude of 0.5 through a gain of 0.5 leaves 0.25. The first 1024 samples are skipped so
  // that nothing from the start of processing enters the measurement.
  EXPECT_NEAR(ToneLevelDb(outL.data() + 1024, 2048, 1000.0, 44100.0), AmplitudeToDb(0.25), 0.1);
}

}  // namespace

}  // namespace multiband_figures_test
