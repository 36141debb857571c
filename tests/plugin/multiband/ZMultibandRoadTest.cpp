// Audio through a whole multiband plug-in's host block with pass-through
// band processors, stereo at 48 kHz: what each crossover type gives back,
// the latency compensation, and no allocation while playing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMultibandTestPlugins.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace multiband_road_test {

namespace {

using namespace testsupport;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Both the slope and the type must be in place before ReInitializeCrossover. The slope is an index
// into the mode's values, which PositionOf turns into the normalized position.
void Select(ZTestMultiband& plugin, int32_t type, int32_t slope = 3) {
  plugin.CrossoverMode.SetNormalized(plugin.CrossoverMode.Value().PositionOf(slope));
  plugin.SelectType(type);
  plugin.ReInitializeCrossover(true);
}

// Both channels of a signal through the plug-in's host block, in blocks;
// the left output.
std::vector<float> Play(ZAudioPluginMB& plugin, const std::vector<float>& signal,
                        std::vector<float>* right = nullptr) {
  // Both channels get the same signal. The plug-in is not reset here, so a second call continues
  // with the filter and delay contents the first one left.
  std::vector<float> inL(signal), inR(signal), outL(signal.size()), outR(signal.size());
  for (size_t start = 0; start < signal.size(); start += kBlock) {
    // The last block takes what remains. The signals in these tests are all multiples of 512, so
    // each is played in full blocks.
    const auto n = static_cast<int32_t>(std::min<size_t>(kBlock, signal.size() - start));
    float* inputs[2] = {inL.data() + start, inR.data() + start};
    float* outputs[2] = {outL.data() + start, outR.data() + start};
    plugin.ProcessHostBlock(inputs, outputs, n, nullptr);
  }
  if (right != nullptr) *right = outR;
  return outL;
}

TEST(ZMultibandRoad, AnalogTwentyFourDecibelBandsAddUpFlat) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin, kRate);
  Select(plugin, kCrossoverAnalog, 3);
  const std::vector<float> response = Play(plugin, Impulse(65536));
  // Each step multiplies the frequency by 1.25, which gives 31 points from 20 Hz to about 16.2
  // kHz. Only the level is checked: the bands may turn the phase, so the output need not equal the
  // impulse sample by sample.
  for (double f = 20.0; f <= 20000.0; f *= 1.25)
    EXPECT_NEAR(ResponseDb(response.data(), 65536, f, kRate), 0.0, 0.01) << f;
}

TEST(ZMultibandRoad, TypesWhoseBandsAddUpToTheInputGiveItBack) {
  struct Case {
    int32_t type, slope, bands;
  };
  // These splits are compared sample by sample, which is stricter than a flat level: the sum may
  // change neither level nor phase.
  const Case cases[] = {{kCrossoverAnalog, 0, 3}, {kCrossoverPanorama, 3, 3}, {kCrossoverMidSide, 3, 3}};
  const std::vector<float> noise = Noise(8192, 5, 0.25);
  for (const Case& c : cases) {
    ZTestMultiband plugin(c.bands);
    PrepareMultiband(plugin, kRate);
    Select(plugin, c.type, c.slope);
    std::vector<float> right;
    const std::vector<float> left = Play(plugin, noise, &right);
    EXPECT_LT(MaxAbsDifference(left.data(), noise.data(), 8192), 1e-6) << c.type;
    EXPECT_LT(MaxAbsDifference(right.data(), noise.data(), 8192), 1e-6) << c.type;
  }
}

TEST(ZMultibandRoad, LinearPhaseBandsGiveTheInputDelayedByTheReportedLatency) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin, kRate);
  Select(plugin, kCrossoverLinearPhase);
  const int32_t latency = plugin.GetPluginLatency();
  ASSERT_EQ(latency, 3072);
  const std::vector<float> noise = Noise(32768, 6, 0.25);
  const std::vector<float> out = Play(plugin, noise);
  const int64_t count = 32768 - latency;
  std::vector<float> error(static_cast<size_t>(count));
  // Output sample i + 3072 is held against input sample i, which leaves 32768 - 3072 = 29696
  // pairs.
  for (int64_t i = 0; i < count; ++i) error[size_t(i)] = out[size_t(i + latency)] - noise[size_t(i)];
  // -100 dB means the error's RMS is below a hundred-thousandth of the noise's.
  EXPECT_LT(AmplitudeToDb(Rms(error.data(), count) / Rms(noise.data(), count)), -100.0);
}

TEST(ZMultibandRoad, CompensatedBandsLineUpAndTheirDryWetMixShowsNoComb) {
  ZTestMultiband plugin(2);
  plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
  PrepareMultiband(plugin, kRate);
  // Slope 0 is the one whose bands give the input back exactly, so an impulse must stay a single
  // sample and any misalignment would split it.
  Select(plugin, kCrossoverAnalog, 0);
  plugin.TestBand(1).latency = plugin.TestBand(1).delay = 64;
  // The latency was changed after PrepareMultiband, so the set-up runs again to bring the delays
  // in line with it.
  plugin.Setup();
  ASSERT_EQ(plugin.GetPluginLatency(), 64);

  const std::vector<float> out = Play(plugin, Impulse(4096));
  // Band 1 is 64 samples late by itself and band 0 is held back by as much, so both meet at sample
  // 64.
  EXPECT_EQ(PeakIndex(out.data(), 4096), 64);
  EXPECT_NEAR(out[64], 1.0f, 1e-5);
  std::vector<float> rest(out);
  rest[64] = 0.0f;
  EXPECT_LT(PeakAbs(rest.data(), 4096), 1e-5);

  plugin.DryWet.Value().SetValue(0.5);
  plugin.DryWet.CommitValue();
  // If the dry half were not delayed by 64 samples, the mix would cancel at 48000 / (2 * 64) = 375
  // Hz, which is why that frequency is in the list.
  for (const double f : {100.0, 375.0, 1000.0, 5000.0}) {
    const std::vector<float> tone = Play(plugin, Sine(16384, f, kRate, 0.5));
    // Only the second half is measured, so the ramp to the new mix and the filters' start are
    // over.
    EXPECT_NEAR(ToneLevelDb(tone.data() + 8192, 8192, f, kRate), AmplitudeToDb(0.5), 0.05) << f;
  }
}

TEST(ZMultibandRoad, PlayingAllocatesNothingWhileLimitsMoveAndTheMixRamps) {
  for (const int32_t type : {kCrossoverAnalog, kCrossoverLinearPhase, kCrossoverLevel}) {
    ZTestMultiband plugin(3);
    plugin.Options |= ZAudioPluginMB::kOptionAlignLatency;
    PrepareMultiband(plugin, kRate);
    Select(plugin, type);
    plugin.TestBand(2).latency = plugin.TestBand(2).delay = 32;
    plugin.Setup();
    std::vector<float> inL = Noise(kBlock, 7, 0.25), inR(inL), outL(kBlock), outR(kBlock);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // A few blocks run before counting starts, so whatever is set up on first use is not held
    // against steady playing. The signal buffers are allocated by then as well.
    for (int32_t block = 0; block < 8; ++block) plugin.ProcessHostBlock(inputs, outputs, kBlock, nullptr);
    ZAllocationScope scope;
    for (int32_t block = 0; block < 1000; ++block) {
      // The limit moves from 0.2 to just under 0.4 over the 1000 blocks, and the mix swings
      // between 0.25 and 0.75. Both change from block to block, so the paths for moving values are
      // the ones measured.
      plugin.BandLimits[0]->SetProcessingNormalized(0.2 + 0.0002 * block);
      plugin.DryWet.Value().SetValue(0.5 + 0.25 * std::sin(block * 0.1));
      plugin.DryWet.CommitValue();
      plugin.ProcessHostBlock(inputs, outputs, kBlock, nullptr);
    }
    EXPECT_EQ(scope.Count(), 0) << type;
    // Signal must still come out, or a plug-in that had gone silent would pass the allocation
    // check without doing the work.
    EXPECT_GT(Rms(outL.data(), kBlock), 1e-3) << type;
  }
}

}  // namespace

}  // namespace multiband_road_test
