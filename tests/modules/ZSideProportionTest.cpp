// The ratio module: its eight laws, the ramp of a moved ratio, the mix of
// main and side-chain inputs on both roads, and its texts; the wet/dry
// value's texts and construction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/common/ZWetDryValue.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "params/ZParameterModulation.h"
#include "system/ZScratchBufferPool.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace side_proportion_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;

// Input group 0 is the main input and group 1 the side-chain; the one output group takes the mix.
struct Fixture {
  explicit Fixture(int32_t n = 64, int32_t channels = 2)
      : module(moduletest::Make<ZSideProportion>(kRate, channels)), in(*module, 2, n), out(*module, 1, n) {}
  // The eight modes are spread evenly over 0 to 1, so item 0 lies at 0, item 1 at 1/7 and item 7
  // at 1.
  void Mode(int32_t item) { module->Mode.SetNormalized(item / 7.0); }
  void Fill(float main, float side) {
    for (int32_t c = 0; c < module->ChannelCount; ++c) {
      in.Set(c, std::vector<float>(static_cast<size_t>(in.Samples()), main), 0);
      in.Set(c, std::vector<float>(static_cast<size_t>(in.Samples()), side), 1);
    }
  }
  void Run() { moduletest::Run(*module, in, out); }

  // Must stay declared before the buffers: members are initialised in declaration order, and both
  // buffers are built from *module.
  std::unique_ptr<ZSideProportion> module;
  Buffers in, out;
};

TEST(SideProportion, LawsAtTheirPoints) {
  struct Case {
    int32_t mode;
    double x;
    float side;
    float main;
  };
  // The cut law appears at three ratios: at 0.1 the side gain is still rising while the main gain
  // is full, and at 0.3 and 0.5 both are full.
  const Case cases[] = {
      {ZSideProportion::kSquared, 0.5, 0.25f, 0.25f},      {ZSideProportion::kLinear, 0.5, 0.5f, 0.5f},
      {ZSideProportion::kConstantPower, 0.5, 0.70710678f, 0.70710678f},
      {ZSideProportion::kTransition, 0.5, 1.0f, 1.0f},     {ZSideProportion::kFade, 0.5, 1.0f, 1.0f},
      {ZSideProportion::kFadeSmooth, 0.5, 1.0f, 1.0f},     {ZSideProportion::kCut, 0.5, 1.0f, 1.0f},
      {ZSideProportion::kCutSmooth, 0.5, 1.0f, 1.0f},      {ZSideProportion::kCut, 0.3, 1.0f, 1.0f},
      {ZSideProportion::kCut, 0.1, 0.58778525f, 1.0f},
  };
  for (const Case& k : cases) {
    float s = 0.0f, m = 0.0f;
    // The side gain comes out first and the main gain second, in the block forms as well; swapped
    // arguments would still pass wherever both gains are equal.
    ZSideProportion::ComputeGains(k.mode, k.x, s, m);
    EXPECT_NEAR(s, k.side, 1e-6) << k.mode << " at " << k.x;
    EXPECT_NEAR(m, k.main, 1e-6) << k.mode << " at " << k.x;
    // The block forms agree with the single value.
    float sr[1], mr[1], sa[1], ma[1];
    // The array form takes its ratios as floats, so 0.3 and 0.1 are already rounded before the law
    // is applied. The ramp form gets the double and a step of 0, which makes its single sample the
    // plain value.
    const float x = static_cast<float>(k.x);
    ZSideProportion::ComputeGainRamp(k.mode, k.x, 0.0, 1, sr, mr);
    ZSideProportion::ComputeGainArrays(k.mode, &x, 1, sa, ma);
    EXPECT_NEAR(sr[0], s, 1e-5);
    EXPECT_NEAR(mr[0], m, 1e-5);
    EXPECT_NEAR(sa[0], s, 1e-5);
    EXPECT_NEAR(ma[0], m, 1e-5);
  }
  // Whatever the curve between them, each law meets the same ends: main input alone at 0,
  // side-chain alone at 1.
  for (int32_t mode = 0; mode < 8; ++mode) {
    float s = 0.0f, m = 0.0f;
    ZSideProportion::ComputeGains(mode, 0.0, s, m);
    EXPECT_NEAR(s, 0.0f, 1e-7);
    EXPECT_NEAR(m, 1.0f, 1e-7);
    ZSideProportion::ComputeGains(mode, 1.0, s, m);
    EXPECT_NEAR(s, 1.0f, 1e-7);
    EXPECT_NEAR(m, 0.0f, 1e-6);
  }
}

// Main 1 and side 0 show the main gains, main 0 and side 1 the side gains.
TEST(SideProportion, AMovedRatioRampsAcrossTheBlock) {
  for (bool sideGains : {false, true}) {
    Fixture f(4);
    f.Mode(ZSideProportion::kLinear);
    Jump(f.module->Ratio, 0.0);
    f.Fill(sideGains ? 0.0f : 1.0f, sideGains ? 1.0f : 0.0f);
    // This block leaves the ratio settled at 0, the value from which the ramp below has to start.
    f.Run();
    f.module->Ratio.Part().SetValue(1.0);
    // The new ratio is set without Jump, so the next block glides to it.
    f.module->Ratio.SetProcessingNormalized(1.0);
    f.Run();
    // The ramp starts at the old ratio and moves by 1/4 per sample, so the four samples use 0,
    // 0.25, 0.5 and 0.75. The target 1 is first met in the following block. Quarters are exact in
    // a float, which allows the comparison for equality.
    const std::vector<float> expected = sideGains ? std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}
                                                  : std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f};
    EXPECT_EQ(f.out.Channel(0), expected);
    EXPECT_EQ(f.out.Channel(1), expected);
    f.Run();
    EXPECT_EQ(f.out.Channel(0), std::vector<float>(4, sideGains ? 1.0f : 0.0f));
  }
}

// A stereo block at rest keeps its gains for the next: each move of the
// ratio, the gain, the volume or the panorama and each change of mode must
// reach the very next block.
TEST(SideProportion, KeptGainsFollowEveryMove) {
  Fixture f(16);
  f.Mode(ZSideProportion::kLinear);
  // With the linear law at 0.5 both gains are 0.5, so main 1 and side 0.5 give 0.5 + 0.25 = 0.75,
  // the figure that most steps start from or return to.
  Jump(f.module->Ratio, 0.5);
  f.Fill(1.0f, 0.5f);
  const float g = static_cast<float>(std::pow(10.0, 6.0 / 20.0));
  struct Step {
    const char* what;
    void (*act)(Fixture&);
    float left, right;
  };
  // The steps build on one another, so their order matters. Gain, volume and panorama touch the
  // main part alone: the side's 0.25 stays when the volume is 0, and panorama right takes the main
  // part from the left and doubles it on the right, 2 * 0.5 + 0.25 = 1.25. The squared law then
  // gives 0.25 + 0.125 = 0.375, and ratio 1 leaves the side's 0.5.
  const Step steps[] = {
      {"half the side", [](Fixture&) {}, 0.75f, 0.75f},
      {"still", [](Fixture&) {}, 0.75f, 0.75f},
      {"+6 dB on the main input", [](Fixture& m) { Jump(m.module->Gain, 6.0); }, 0.5f * g + 0.25f, 0.5f * g + 0.25f},
      {"0 dB", [](Fixture& m) { Jump(m.module->Gain, 0.0); }, 0.75f, 0.75f},
      {"volume 0", [](Fixture& m) { Jump(m.module->Volume, 0.0); }, 0.25f, 0.25f},
      {"volume 1", [](Fixture& m) { Jump(m.module->Volume, 1.0); }, 0.75f, 0.75f},
      {"panorama right", [](Fixture& m) { Jump(m.module->Panorama, 1.0); }, 0.25f, 1.25f},
      {"panorama centre", [](Fixture& m) { Jump(m.module->Panorama, 0.0); }, 0.75f, 0.75f},
      {"squared law", [](Fixture& m) { m.Mode(ZSideProportion::kSquared); }, 0.375f, 0.375f},
      {"all side", [](Fixture& m) { Jump(m.module->Ratio, 1.0); }, 0.5f, 0.5f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(f);
    f.Run();
    // Checking from sample 0 on also shows that a jump leaves no glide behind.
    for (int32_t i = 0; i < 16; ++i) {
      ASSERT_NEAR(f.out.Data(0)[i], step.left, 1e-6) << i;
      ASSERT_NEAR(f.out.Data(1)[i], step.right, 1e-6) << i;
    }
  }
}

// A block at rest is each main sample's rounded product with the main gain
// plus each side sample's with the side gain, rounded, whether the outputs
// are blocks of their own or the main inputs themselves.
TEST(SideProportion, TheRestingMixIsTheRoundedSumOfBothProducts) {
  // 37 is no multiple of 4, 8 or 16, so a loop that works in groups of such a size also has a
  // remainder to get right.
  constexpr int32_t kN = 37;
  float s = 0.0f, m = 0.0f;
  ZSideProportion::ComputeGains(ZSideProportion::kLinear, 0.3, s, m);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "outputs over the main inputs" : "outputs of their own");
    Fixture f(kN);
    f.Mode(ZSideProportion::kLinear);
    Jump(f.module->Ratio, 0.3);
    const std::vector<float> main[2] = {testsupport::Sine(kN, 700.0, kRate, 0.9),
                                        testsupport::Sine(kN, 1100.0, kRate, 0.6)};
    const std::vector<float> side[2] = {testsupport::Sine(kN, 300.0, kRate, 0.7),
                                        testsupport::Sine(kN, 1900.0, kRate, 0.8)};
    // The later blocks run on gains kept from the one before. The inputs are filled again each
    // time because the in-place run has overwritten the main ones with its output.
    for (int32_t block = 0; block < 3; ++block) {
      for (int32_t c = 0; c < 2; ++c) {
        f.in.Set(c, main[c], 0);
        f.in.Set(c, side[c], 1);
      }
      float* const* outputs = inPlace ? f.in.Pointers() : f.out.Pointers();
      f.module->ProcessBasicPlugin(f.in.Pointers(), outputs, kN);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kN; ++i) {
          // Compared for equality, not nearness: both products are rounded to float before they
          // are added. A fused multiply-add in the module would round once less and could differ
          // in the last bit.
          const float expected = main[c][static_cast<size_t>(i)] * m + side[c][static_cast<size_t>(i)] * s;
          ASSERT_EQ(outputs[c][i], expected) << "block " << block << " channel " << c << " sample " << i;
        }
    }
  }
}

TEST(SideProportion, EndsOfTheRatioAndAMissingSideChain) {
  for (int32_t mode = 0; mode < 8; ++mode) {
    Fixture f(256);
    f.Mode(mode);
    Jump(f.module->Gain, 6.0);
    for (int32_t c = 0; c < 2; ++c) {
      f.in.Set(c, testsupport::Noise(256, 1 + c, 0.3), 0);
      f.in.Set(c, testsupport::Noise(256, 5 + c, 0.3), 1);
    }
    const double g = std::pow(10.0, 6.0 / 20.0);
    Jump(f.module->Ratio, 0.0);
    f.Run();
    for (int32_t i = 0; i < 256; ++i) ASSERT_NEAR(f.out.Data(1)[i], g * f.in.Data(1)[i], 1e-6) << mode;
    Jump(f.module->Ratio, 1.0);
    f.Run();
    // The side-chain comes through unscaled, so the +6 dB set above belongs to the main input
    // alone.
    EXPECT_LT(testsupport::MaxAbsDifference(f.out.Data(0), f.in.Data(0, 1), 256), 1e-6) << mode;
  }
  // Without a separate side-chain the main input passes its stages only.
  Fixture f(64);
  Jump(f.module->Ratio, 1.0);
  f.Fill(0.5f, 0.25f);
  float** p = f.in.Pointers();
  // The side group's pointers start BusChannelStride entries after the main ones. Pointing them at
  // the main buffers is how a missing side-chain looks to the module; the 0.25 filled in above is
  // then out of reach, and both roads must return the main 0.5 even at ratio 1.
  p[f.module->BusChannelStride] = p[0];
  p[f.module->BusChannelStride + 1] = p[1];
  f.Run();
  EXPECT_EQ(f.out.Channel(0), std::vector<float>(64, 0.5f));
  EXPECT_EQ(f.module->ProcessVoice(nullptr, nullptr, p, f.out.Pointers(), 64, false), ZAudioPlugin::kVoiceProcessed);
  EXPECT_EQ(f.out.Channel(1), std::vector<float>(64, 0.5f));
}

TEST(SideProportion, MonoIgnoresThePanorama) {
  Fixture f(64, 1);
  Jump(f.module->Panorama, 1.0);
  Jump(f.module->Volume, 0.5);
  Jump(f.module->Ratio, 0.0);
  f.Fill(0.8f, 0.0f);
  f.Run();
  // Volume 0.5 acts as an amplitude of 0.25, the square, so 0.8 becomes 0.2. On two channels a
  // panorama of 1 would have silenced the main input on channel 0.
  EXPECT_NEAR(f.out.Data(0)[10], 0.8f * 0.25f, 1e-7);
}

// A modulation with sources that adds nothing: the ratio is per sample.
class ZSampleModulation : public ZParameterModulation {
 public:
  // Both overrides stay empty: the modulation exists, which is what puts the ratio on the
  // per-sample road, but the values in the block remain as they were.
  void Store(const ZStoreContext&) override {}
  void ApplyToBlock(const ZProcessingContext*, float*, int32_t) override {}
};
class ZSampleSource : public ZModulationSource {
 public:
  ZParameterModulation* CreateModulation(ZValueParameter&, ZParameterHost*) override {
    return new ZSampleModulation;
  }
};

TEST(SideProportion, PerSampleVoiceRatioBorrowsLongWorkArraysAndReturnsThem) {
  // One frame over 1024, long enough for the voice road to borrow from the pool, as the count of
  // free buffers shows.
  constexpr int32_t kLong = 1025;
  Fixture f(kLong);
  ZSampleSource source;
  f.module->Ratio.CreateModulation(source);
  f.Mode(ZSideProportion::kLinear);
  Jump(f.module->Ratio, 0.25);
  f.Fill(1.0f, 0.0f);
  f.module->PrepareVoiceBlock(kLong);
  f.module->PrepareVoiceBlock(kLong);  // the voice road's ramp has reached 0.25
  // The pool has to be empty first. With a fitting buffer already free, lending and returning it
  // would leave the count as it was, just as if nothing had been borrowed.
  ZScratchBufferPool::FreeAll();
  // Summed over the size classes, so the test needn't know which class serves 1025 frames.
  const auto freeBuffers = [] {
    int32_t count = 0;
    for (int32_t c = 0; c < ZScratchBufferPool::kClassCount; ++c) count += ZScratchBufferPool::FreeCount(c);
    return count;
  };
  const int32_t before = freeBuffers();
  EXPECT_EQ(f.module->ProcessVoice(nullptr, nullptr, f.in.Pointers(), f.out.Pointers(), kLong, false),
            ZAudioPlugin::kVoiceProcessed);
  // A buffer that was never borrowed, or was borrowed and not returned, would leave the count at
  // its earlier value.
  EXPECT_EQ(freeBuffers(), before + 1);  // lent, then given back
  // The linear main gain at ratio 0.25 is 0.75, and the side input is 0. The last sample shows
  // that the work array was filled to its end.
  EXPECT_NEAR(f.out.Data(0)[kLong - 1], 0.75f, 1e-6);
}

TEST(SideProportion, Texts) {
  Fixture f;
  // Nothing has been set on this fixture, so these are the texts of the parameters' defaults.
  EXPECT_EQ(f.module->Ratio.GetValueText(), ZString("50.0%"));
  // The formatter writes "+" above 1e-10 only.
  EXPECT_EQ(f.module->Gain.GetValueText(), ZString("0.00 dB"));
  EXPECT_EQ(f.module->Panorama.GetValueText(), ZString("center"));
  EXPECT_EQ(f.module->Mode.GetValueText(), ZString("Constant power"));
  EXPECT_EQ(f.module->Volume.Part().Value(), 1.0);
}

TEST(WetDryValue, TextsAndConstruction) {
  ZWetDryValue v(ZValueReference(0.0), 0.0, 2.0);
  EXPECT_EQ(v.Id(), ZTinyString("value"));
  struct Case {
    double value;
    const char* text;
  };
  // Up to 1 the wet share rises while dry stays full; above 1 wet stays full and dry falls as 2 -
  // value, so 1.5 gives 50% dry. Shares are rounded to whole percents: 0.996 and 1.004 both come
  // out as 99.6% on one side and read 100%.
  for (Case k : {Case{0.0, "0% wet, 100% dry"}, Case{0.5, "50% wet, 100% dry"}, Case{1.5, "100% wet, 50% dry"},
                 Case{2.0, "100% wet, 0% dry"}, Case{0.996, "100% wet, 100% dry"}, Case{1.004, "100% wet, 100% dry"}}) {
    v.StoreRaw(k.value);
    EXPECT_EQ(v.GetText(), ZString(k.text)) << k.value;
    EXPECT_EQ(v.GetNormalizedText(v.ToNormalized(k.value)), ZString(k.text)) << k.value;
  }
  // Parsing leads back from the text to a normalized position, which FromNormalized turns into the
  // value 0.5 again.
  EXPECT_NEAR(v.FromNormalized(v.ParseNormalized(ZString("50% wet, 100% dry"))), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(v.Inc(), 2.0 * 0.00025);

  // A reference beyond the range is clamped for the value but kept as the default, 2 against 3, so
  // the parameter counts as changed from the moment it is built.
  ZWetDryValue outside(ZValueReference(3.0), 0.0, 2.0);
  EXPECT_EQ(outside.Value(), 2.0);
  EXPECT_TRUE(outside.IsChanged());
  EXPECT_EQ(outside.Default(), 3.0);
  // With minimum equal to maximum, a step taken as a share of the span would be 0; the increments
  // are 1 and 10 instead.
  ZWetDryValue empty(ZValueReference(1.0), 1.0, 1.0);
  EXPECT_EQ(empty.Inc(), 1.0);
  EXPECT_EQ(empty.MaxInc(), 10.0);
}

}  // namespace

}  // namespace side_proportion_test
