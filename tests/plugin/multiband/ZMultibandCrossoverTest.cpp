// The multiband base's crossover set-up and the crossover type names.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMultibandTestPlugins.h"
#include "plugin/multiband/ZCrossoverTypes.h"
#include "tests/support/ZAllocationCounter.h"

namespace multiband_crossover_test {

namespace {

// The mode parameter is set by position, so the slope's number is first turned into the position
// that stands for it. The crossover is not rebuilt here; callers do that.
void SelectSlope(ZAudioPluginMB& plugin, int32_t slope) {
  plugin.CrossoverMode.SetNormalized(plugin.CrossoverMode.Value().PositionOf(slope));
}

TEST(ZMultibandCrossover, OneBandBuildsNothingAndTakesEveryMIDIChannel) {
  for (int32_t type = 0; type <= 13; ++type) {
    ZTestMultiband plugin(3);
    PrepareMultiband(plugin);
    plugin.ResetBands(1, false);
    // The mask is narrowed to one channel first, so the full mask checked below can only come from
    // the rebuild.
    plugin.TestBand(0).SetChannelMask(1u);
    plugin.SelectType(type);
    plugin.ReInitializeCrossover(true);
    EXPECT_EQ(plugin.CrossoverLatency, 0) << type;
    EXPECT_TRUE(plugin.AnalogStates.empty() && plugin.FIRStates.empty() && plugin.SpectralCrossovers.empty());
    EXPECT_EQ(plugin.TestBand(0).ChannelMask(), 0xFFFFFFFFu);
  }
}

TEST(ZMultibandCrossover, TypesBuildTheirObjectsAndLatencies) {
  struct Case {
    int32_t type, slope;
    double rate;
    // The type actually built, the length of its FIR filters (0 for none) and the latency in
    // samples, where -1 means that no fixed figure is checked.
    int32_t current, taps, latency;
  };
  // Slopes 0 and 1 of the analog LP type are built as the plain analog type, and steeper ones need
  // longer filters. Twice the sample rate doubles taps and latency, from 2048 and 3072 to 4096 and
  // 6144. Types 11 and 13 both end as the serial one.
  const Case cases[] = {
      {kCrossoverAnalogLP, 0, 48000.0, kCrossoverAnalog, 0, 0},
      {kCrossoverAnalogLP, 1, 48000.0, kCrossoverAnalog, 0, 0},
      {kCrossoverAnalogLP, 4, 48000.0, kCrossoverAnalogLP, 2048, -1},
      {kCrossoverAnalogLP, 5, 48000.0, kCrossoverAnalogLP, 4096, -1},
      {kCrossoverAnalogLP, 6, 48000.0, kCrossoverAnalogLP, 4096, -1},
      {kCrossoverAnalogLP, 7, 48000.0, kCrossoverAnalogLP, 8192, -1},
      {kCrossoverLinearPhase, 3, 48000.0, kCrossoverLinearPhase, 2048, 3072},
      {kCrossoverLinearPhase, 3, 96000.0, kCrossoverLinearPhase, 4096, 6144},
      {11, 3, 48000.0, kCrossoverSerial, 0, 0},
      {13, 3, 48000.0, kCrossoverSerial, 0, 0},
  };
  for (const Case& c : cases) {
    ZTestMultiband plugin(3);
    PrepareMultiband(plugin, c.rate);
    SelectSlope(plugin, c.slope);
    plugin.SelectType(c.type);
    plugin.ReInitializeCrossover(true);
    EXPECT_EQ(plugin.CurrentCrossoverType, c.current) << c.type << " " << c.slope;
    if (c.taps > 0) {
      ASSERT_TRUE(plugin.FIRCrossover);
      EXPECT_EQ(plugin.FIRCrossover->Band(0).Length(), c.taps) << c.slope;
      if (c.latency >= 0) {
        EXPECT_EQ(plugin.FIRCrossover->Band(0).FftSize(), 2 * c.taps);
      }
      // This holds for each FIR type, also where the table gives no latency: 2048 taps with an FFT
      // of 4096 give (2048 + 4096) / 2 = 3072.
      EXPECT_EQ(plugin.CrossoverLatency, (c.taps + plugin.FIRCrossover->Band(0).FftSize()) / 2);
      EXPECT_EQ(plugin.FIRStates.size(), 2u);
    }
    if (c.latency >= 0) {
      EXPECT_EQ(plugin.CrossoverLatency, c.latency);
    }
    if (c.current == kCrossoverAnalog) {
      EXPECT_EQ(plugin.AnalogStates.size(), 2u);
    }
  }
}

TEST(ZMultibandCrossover, LevelTypesSplitAtThePositionOfTheLimit) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  // A value of 3.0 is 1000 Hz as a frequency. The level type uses the same limit by its position
  // of 0.5663.
  plugin.BandLimits[0]->SetQuietly(3.0);
  plugin.SelectType(kCrossoverLevel);
  plugin.ReInitializeCrossover(true);
  EXPECT_NEAR(plugin.BandLimits[0]->GetNormalized(), 0.5663, 1e-4);
  EXPECT_EQ(plugin.SplitLevels.bandCount, 2);
  // The expected slope is 10 * 0.125 + 0.1 = 1.35.
  EXPECT_NEAR(plugin.SplitLevels.slope, 10.0 * 0.125 + 0.1, 1e-12);
  // The rebuild sets how the limits are shown, and going back to the analog type has to restore
  // the frequencies.
  EXPECT_EQ(plugin.BandLimits[0]->ValueType(), ZBandLimitValueType::kLevel);
  plugin.SelectType(kCrossoverAnalog);
  plugin.ReInitializeCrossover(true);
  EXPECT_EQ(plugin.BandLimits[0]->ValueType(), ZBandLimitValueType::kFrequency);
}

TEST(ZMultibandCrossover, PanoramaWeightsSplitTheSidesAndRampOnAnUnchangedBandCount) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  plugin.BandLimits[0]->SetQuietly(ZBandLimitParameter::kMinimum + 1.5);  // position 0.5
  plugin.SelectType(kCrossoverPanorama);
  plugin.ReInitializeCrossover(true);
  // This is a reference, so the checks after the second rebuild see the new weights. A holds the
  // left channel's weight for each band and B the right channel's.
  const ZPanoramaCrossover& w = plugin.PanoramaWeights;
  EXPECT_NEAR(w.A[0], 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(w.A[1], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(w.B[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(w.B[1], 2.0 / 3.0, 1e-12);
  EXPECT_EQ(w.WeightsChanged[0], 0);

  plugin.SelectType(kCrossoverMidSide);
  // Mid/side halves the panorama weights, so 2/3 becomes 1/3 and 1/3 becomes 1/6. Passing false
  // with the same number of bands keeps the old weights in PreviousA and marks the change, so the
  // next block can ramp from them; the full rebuild above left no ramp.
  plugin.ReInitializeCrossover(false);
  EXPECT_NEAR(w.A[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(w.A[1], 1.0 / 6.0, 1e-12);
  EXPECT_NEAR(w.B[0], 1.0 / 6.0, 1e-12);
  EXPECT_NEAR(w.B[1], 1.0 / 3.0, 1e-12);
  EXPECT_EQ(w.WeightsChanged[0], 1);
  EXPECT_NEAR(w.PreviousA[0], 2.0 / 3.0, 1e-12);

  // The weights of all bands give the input back.
  EXPECT_NEAR(w.A[0] + w.A[1], 0.5, 1e-12);
}

TEST(ZMultibandCrossover, EachBandListensToItsOwnMIDIChannelAndTheOnesAbove) {
  ZTestMultiband plugin(8);
  PrepareMultiband(plugin);
  plugin.ResetBands(4, false);
  plugin.ReInitializeCrossover(true);
  // With four bands in use the third one gets bit 2 and bits 8 to 31, that is 0xFFFFFF04. The bits
  // of the other bands and bits 4 to 7 stay clear.
  EXPECT_EQ(plugin.TestBand(2).ChannelMask(), (1u << 2) | 0xFFFFFF00u);
}

TEST(ZMultibandCrossover, TypeNamesAreFoundIgnoringCase) {
  EXPECT_EQ(CrossoverTypeNames().Find(ZString("LINEAR-PHASE")), 2);
  EXPECT_EQ(CrossoverTypeNames().Find(ZString("Tonal/Transient")), 9);
  EXPECT_EQ(CrossoverTypeNames().Find(ZString("Disabled")), -1);
  for (int32_t i = 0; i < kCrossoverTypeCount; ++i)
    EXPECT_EQ(CrossoverTypeNames().Find(ZString(kCrossoverTypeNames[i])), i);
  // 6144 lies exactly halfway between 4096 and 8192, and the tie goes to the lower power.
  EXPECT_EQ(NearestPowerOfTwo(6144), 4096);
  EXPECT_EQ(NearestPowerOfTwo(2), 2);
}

// A rebuild left pending by the audio thread's own parameter motion (a band
// limit, the level slope, the spectral tone, smoothing and transient
// settings) is made by the next block in place, for every type: the blocks
// allocate nothing, and the rebuild's lock is the one the block holds.
TEST(ZMultibandCrossover, APendingRebuildIsMadeByTheBlockWithoutAllocating) {
  constexpr int32_t kBlock = 256;
  std::vector<float> inL(kBlock, 0.1f), inR(kBlock, -0.1f), outL(kBlock), outR(kBlock);
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  for (int32_t type : {kCrossoverAnalog, kCrossoverAnalogLP, kCrossoverLinearPhase, kCrossoverHybrid, kCrossoverLevel,
                       kCrossoverPanorama, kCrossoverMidSide, kCrossoverSpectrum, kCrossoverTonalTransient,
                       kCrossoverParallel, kCrossoverSerial}) {
    SCOPED_TRACE(type);
    ZTestMultiband plugin(3);
    PrepareMultiband(plugin);
    plugin.SelectType(type);
    // At slope 5 the analog LP type keeps its FIR filters; at slopes 0 and 1 it would become the
    // analog type and be tested twice.
    SelectSlope(plugin, 5);
    plugin.ReInitializeCrossover(true);
    // The spectral types' first frames borrow their scratch blocks from the
    // process-wide pool, whose classes warm up on first use (a host's
    // first blocks warm them); the FIR states are sized by the set-up.
    for (int32_t warm = 0; warm < 16; ++warm) plugin.ProcessHostBlock(inputs, outputs, kBlock, nullptr);
    ZParameterBase* const moved[] = {plugin.BandLimits[0].get(), &plugin.CrossoverLevelSlope, &plugin.CSSlope,
                                     &plugin.CSSmoothing, &plugin.CSTransientResolution, &plugin.CSTransientRelease};
    int32_t rebuilt = 0;
    // Counting starts after the set-up and the warm-up blocks, so what those allocate is left out.
    ZAllocationScope scope;
    for (int32_t block = 0; block < 240; ++block) {
      // The six parameters take turns, 40 moves each over 240 blocks. The position climbs from 0.2
      // to 0.678 and never repeats, so each move is a real change.
      moved[block % 6]->SetProcessingNormalized(0.2 + 0.002 * block);
      // The flag is read before the block runs, because the block makes the rebuild and lowers it.
      rebuilt += plugin.CrossoverRebuildPending ? 1 : 0;
      plugin.ProcessHostBlock(inputs, outputs, kBlock, nullptr);
      ASSERT_FALSE(plugin.CrossoverRebuildPending);
    }
    EXPECT_EQ(scope.Count(), 0);
    // The band limit is moved in blocks 0, 6, 12 and so on up to 234, which alone makes 40
    // rebuilds. Without this check the test could pass with no rebuild made at all.
    EXPECT_GE(rebuilt, 40) << "band limit motion leaves the rebuild to the block";
  }
}

}  // namespace

}  // namespace multiband_crossover_test
