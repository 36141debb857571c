// The band input stage: bands split out by the crossover, the side-chain
// bus, panorama weights, the band panorama and the level crossover's gain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMultibandTestPlugins.h"
#include "tests/support/ZSignal.h"

namespace multiband_band_input_test {

namespace {

using namespace testsupport;

constexpr int32_t kBlock = 512;

// Band inputs of a plug-in with `buses` input buses of two channels.
struct Bands {
  // Each channel gets noise from its own seed, so no two channels hold the same signal, and every
  // new object gets the same noise again. The arrays have room for four channels, so there can be
  // at most two buses; with one bus the last two pointers stay null.
  explicit Bands(int32_t buses = 1) {
    for (int32_t c = 0; c < 2 * buses; ++c) {
      in[c] = Noise(kBlock, static_cast<uint32_t>(c + 11), 0.25);
      a[c].assign(kBlock, 0.0f);
      inputs[c] = in[c].data();
      A[c] = a[c].data();
    }
  }
  // Runs one band over the whole block without a level curve. The outputs of the run before are
  // overwritten.
  void Run(ZAudioPluginMB& plugin, int32_t band) {
    plugin.ProcessBandInput(plugin.ReadBlockState(kBlock), band, inputs, A, kBlock, nullptr);
  }
  std::vector<float> in[4], a[4];
  // These pointers lead into the vectors above, so a copy of the struct would still point at the
  // buffers of the original.
  float* inputs[4] = {};
  float* A[4] = {};
};

// The slope is given by its number and turned into a position for the parameter. The crossover is
// rebuilt last, when both slope and type are in place.
void Select(ZTestMultiband& plugin, int32_t type, int32_t slope = 3) {
  plugin.CrossoverMode.SetNormalized(plugin.CrossoverMode.Value().PositionOf(slope));
  plugin.SelectType(type);
  plugin.ReInitializeCrossover(true);
}

TEST(ZMultibandBandInput, AnalogBandsAreTheCrossoversBandsRunInChainOrder) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  Select(plugin, kCrossoverAnalog);
  Bands bands;
  ZAnalogCrossoverState reference;
  std::vector<float> expected(kBlock);
  // The bands run from the lowest up on one set of inputs, because each band goes on from what the
  // split before it left in the channel's state. The reference state is kept over the loop for the
  // same reason.
  for (int32_t b = 0; b < 3; ++b) {
    bands.Run(plugin, b);
    // The one-call band (groups L0 L1, H0 L1, H1 P0) on a fresh channel.
    plugin.AnalogCrossover.ProcessBand(reference, b, bands.in[0].data(), expected.data(), kBlock);
    EXPECT_LT(MaxAbsDifference(bands.a[0].data(), expected.data(), kBlock), 1e-6) << b;
    // Two silent buffers would match as well, so each band must also carry signal.
    EXPECT_GT(Rms(bands.a[0].data(), kBlock), 1e-3) << b;
  }
}

TEST(ZMultibandBandInput, WithoutTheSplitFlagTheSideChainGetsTheMainBand) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  plugin.SetBusCounts(2, 1);
  plugin.Setup();
  Select(plugin, kCrossoverAnalog);
  for (const bool split : {false, true}) {
    plugin.SideChainSplit = split;
    Bands bands(2);
    bands.Run(plugin, 0);
    // Channel 2 is the left one of the side chain and channel 0 the left one of the main bus.
    // Their noise differs, so a zero difference shows that the main band was copied, while a split
    // side chain keeps its own signal.
    const double difference = MaxAbsDifference(bands.a[2].data(), bands.a[0].data(), kBlock);
    if (split)
      EXPECT_GT(difference, 1e-3);
    else
      EXPECT_EQ(difference, 0.0);
  }
}

TEST(ZMultibandBandInput, PanoramaSplitsTheChannelsByTheirPositions) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  // Position 0.5 of the split.
  plugin.BandLimits[0]->SetQuietly(1.5 + ZBandLimitParameter::kMinimum);
  Select(plugin, kCrossoverPanorama);
  Bands bands;
  bands.Run(plugin, 0);
  for (int32_t i = 0; i < kBlock; ++i) {
    // At position 0.5 the first band takes two thirds of the left channel and one third of the
    // right; the second band takes the rest.
    ASSERT_NEAR(bands.a[0][i], bands.in[0][i] * 2.0f / 3.0f, 1e-6);
    ASSERT_NEAR(bands.a[1][i], bands.in[1][i] / 3.0f, 1e-6);
  }
}

TEST(ZMultibandBandInput, BandPanoramaMovesSignalIntoTheOtherChannel) {
  struct Case {
    double pan;
    double leftFromLeft, leftFromRight, rightFromLeft, rightFromRight;
  };
  // A pan of 1 moves all of the left into the right, giving 0 and l + r. A pan of -0.5 moves half
  // of the right into the left, giving l + 0.5r and 0.5r.
  const Case cases[] = {{1.0, 0.0, 0.0, 1.0, 1.0}, {-0.5, 1.0, 0.5, 0.0, 0.5}};
  for (const Case& c : cases) {
    ZTestMultiband plugin(1);
    PrepareMultiband(plugin);
    plugin.BandPans[0]->Value().SetValue(c.pan);
    plugin.BandPans[0]->CommitValue();
    Bands bands;
    bands.Run(plugin, 0);  // the pan ramps in over this block
    // The second run takes the same input with the pan settled, so one constant weight holds for
    // every sample.
    bands.Run(plugin, 0);
    for (int32_t i = 0; i < kBlock; ++i) {
      const double l = bands.in[0][i], r = bands.in[1][i];
      ASSERT_NEAR(bands.a[0][i], c.leftFromLeft * l + c.leftFromRight * r, 1e-6) << c.pan;
      ASSERT_NEAR(bands.a[1][i], c.rightFromLeft * l + c.rightFromRight * r, 1e-6) << c.pan;
    }
  }
}

TEST(ZMultibandBandInput, OneChannelSkipsTheBandPanorama) {
  ZTestMultiband plugin(1);
  PrepareMultiband(plugin);
  plugin.HostChannelCount = 1;
  plugin.Setup();
  ASSERT_EQ(plugin.ChannelCount, 1);
  // With two channels this pan would empty the left one. With a single channel the only band has
  // to pass its input through bit for bit.
  plugin.BandPans[0]->Value().SetValue(1.0);
  plugin.BandPans[0]->CommitValue();
  Bands bands;
  bands.Run(plugin, 0);
  EXPECT_EQ(MaxAbsDifference(bands.a[0].data(), bands.in[0].data(), kBlock), 0.0);
}

TEST(ZMultibandBandInput, AConstantLevelMultipliesEachBandByOneConstant) {
  ZTestMultiband plugin(2);
  PrepareMultiband(plugin);
  Select(plugin, kCrossoverLevel);
  std::vector<float> curve(kBlock, -20.0f);
  double total = 0.0;
  for (int32_t b = 0; b < 2; ++b) {
    Bands bands;
    plugin.ProcessBandInput(plugin.ReadBlockState(kBlock), b, bands.inputs, bands.A, kBlock, curve.data());
    // The band's gain is taken from the first sample, and the rest of the block must follow it.
    const double ratio = bands.a[0][0] / bands.in[0][0];
    for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(bands.a[0][i], ratio * bands.in[0][i], 1e-6);
    total += ratio;
  }
  // Gains of zero would pass the loop above, so the bands together must let something through.
  EXPECT_GT(total, 0.0);
}

}  // namespace

}  // namespace multiband_band_input_test
