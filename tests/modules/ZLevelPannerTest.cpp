// The volume and panorama module on real stereo buffers through its host
// block (normal road) and its voice entry (voice road).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "modules/level_panner/ZLevelPanner.h"
#include "params/ZParameterModulation.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace level_panner_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;
using moduletest::Move;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Left carries a sine and right carries noise, so a swapped or mixed channel shows up in the
// sample comparisons. Output goes to separate buffers, which lets a test run both roads in turn on
// the same input.
struct Fixture {
  explicit Fixture(int32_t channels = 2)
      : module(moduletest::Make<ZLevelPanner>(kRate, channels)), in(*module, 1, kBlock), out(*module, 1, kBlock) {
    in.Set(0, testsupport::Sine(kBlock, 440.0, kRate, 0.5));
    in.Set(1, testsupport::Noise(kBlock, 7, 0.3));
  }
  void Run() { moduletest::Run(*module, in, out); }
  // Prepares the block before processing it, since the voice entry works from what the preparation
  // computed for each parameter. The result replaces whatever an earlier Run left in the output
  // buffers.
  void RunVoice() {
    module->PrepareVoiceBlock(kBlock);
    EXPECT_EQ(module->ProcessVoice(nullptr, nullptr, in.Pointers(), out.Pointers(), kBlock, false),
              ZAudioPlugin::kVoiceProcessed);
  }
  float L(int32_t i) { return in.Channel(0)[static_cast<size_t>(i)]; }
  float R(int32_t i) { return in.Channel(1)[static_cast<size_t>(i)]; }
  float OutL(int32_t i) { return out.Channel(0)[static_cast<size_t>(i)]; }
  float OutR(int32_t i) { return out.Channel(1)[static_cast<size_t>(i)]; }

  // Declared ahead of the buffers because members initialise in declaration order and both buffers
  // are built from *module.
  std::unique_ptr<ZLevelPanner> module;
  Buffers in, out;
};

// The comparison is exact, with no tolerance, so even a multiplication that rounds one sample
// would fail it.
TEST(LevelPanner, UnchangedNeutralParametersLeaveTheBlockBitExact) {
  Fixture f;
  f.Run();
  f.Run();
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(f.in.Channel(c), f.out.Channel(c));
}

// The two 6 dB gains add up to 12 dB, a factor of 3.98, and a volume of 0.5 acts as its square,
// 0.25, so k is about 0.995. The right trim, the pan and the widening are set far from neutral to
// prove that they leave a single channel alone.
TEST(LevelPanner, MonoAppliesGainVolumeAndTheLeftTrimOnly) {
  Fixture f(1);
  Jump(f.module->Gain, 6.0);
  Jump(f.module->Volume, 0.5);
  Jump(f.module->GainLeft, 6.0);
  Jump(f.module->GainRight, -24.0);
  Jump(f.module->Panorama, 1.0);
  Jump(f.module->Widening, 1.0);
  f.Run();
  const double k = std::pow(10.0, 12.0 / 20.0) * 0.25;
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(f.OutL(i), k * f.L(i), 1e-5);
}

// Silence means exact zeros here, not just a very low level, and the value text switches to a
// word.
TEST(LevelPanner, VolumeZeroIsSilence) {
  Fixture f;
  Jump(f.module->Volume, 0.0);
  EXPECT_EQ(f.module->Volume.GetValueText().ToU16(), u"silence");
  f.Run();
  EXPECT_EQ(testsupport::PeakAbs(f.out.Data(0), kBlock), 0.0);
  EXPECT_EQ(testsupport::PeakAbs(f.out.Data(1), kBlock), 0.0);
}

// At -1 the side signal vanishes and both outputs carry the mid. The roads differ in make-up
// level: the normal one multiplies by the square root of 2 (about 3 dB), the voice one by 2.3 dB,
// about 1.303.
TEST(LevelPanner, WideningAtItsMinimumIsMonoOnBothRoads) {
  Fixture f;
  Jump(f.module->Widening, -1.0);
  EXPECT_EQ(f.module->Widening.GetValueText().ToU16(), u"Mono");
  // Normalized 0 is the bottom of the range, the same position as the plain value -1.
  EXPECT_EQ(f.module->Widening.GetNormalizedText(0.0).ToU16(), u"Mono");
  f.Run();
  for (int32_t i = 0; i < kBlock; ++i) {
    const double m = (f.L(i) + f.R(i)) / 2.0;
    ASSERT_NEAR(f.OutL(i), m * std::sqrt(2.0), 1e-5);
    ASSERT_NEAR(f.OutR(i), m * std::sqrt(2.0), 1e-5);
  }
  f.RunVoice();
  const double voice = std::pow(10.0, 2.3 / 20.0);
  for (int32_t i = 0; i < kBlock; ++i) {
    const double m = (f.L(i) + f.R(i)) / 2.0;
    ASSERT_NEAR(f.OutL(i), m * voice, 1e-5);
    ASSERT_NEAR(f.OutR(i), m * voice, 1e-5);
  }
}

TEST(LevelPanner, WideningOneDoublesTheSideWithNormalisedLevel) {
  Fixture f;
  Jump(f.module->Widening, 1.0);
  EXPECT_EQ(f.module->Widening.GetValueText().ToU16(), u"100.0%");
  f.Run();
  for (int32_t i = 0; i < kBlock; ++i) {
    // Mid and side are half the sum and half the difference. The side is scaled by 1 + widening,
    // here 2, and the level is divided by sqrt((1 + 2 * 2) / 2) = sqrt(2.5). The same formula at
    // -1 gives the square root of 2 expected in the mono test.
    const double m = (f.L(i) + f.R(i)) / 2.0, s = (f.L(i) - f.R(i)) / 2.0;
    ASSERT_NEAR(f.OutL(i), (m + 2.0 * s) / std::sqrt(2.5), 1e-5);
    ASSERT_NEAR(f.OutR(i), (m - 2.0 * s) / std::sqrt(2.5), 1e-5);
  }
  // The stereo image widened: the channels are less alike than before.
  EXPECT_LT(testsupport::Correlation(f.out.Data(0), f.out.Data(1), kBlock),
            testsupport::Correlation(f.in.Data(0), f.in.Data(1), kBlock));
}

TEST(LevelPanner, PanLawSetsTheLevelOfAFullPan) {
  struct Case {
    double law;
    double factor;
  };
  // A full pan sums both channels into one side at (law - 6) dB: law 6 gives 0 dB, a factor of 1,
  // and law -12 gives -18 dB, which is 10^-0.9 or about 0.126.
  for (const Case c : {Case{6.0, 1.0}, Case{-12.0, std::pow(10.0, -0.9)}}) {
    Fixture f;
    Jump(f.module->PanoramaLaw, c.law);
    Jump(f.module->Panorama, 1.0);
    f.Run();
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(f.OutR(i), c.factor * (f.L(i) + f.R(i)), 1e-5) << c.law;
      ASSERT_NEAR(f.OutL(i), 0.0, 1e-6) << c.law;
    }
  }
}

// The left trim is a factor of 2. Trimmed first, the doubled left is panned across and the right
// output is R + 2L. Panned first, the left side is already empty when the trim reaches it, so the
// right output is R + L.
TEST(LevelPanner, TheNormalRoadTrimsBeforeThePanAndTheVoiceRoadAfter) {
  Fixture f;
  Jump(f.module->GainLeft, 20.0 * std::log10(2.0));
  Jump(f.module->Panorama, 1.0);
  f.Run();
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(f.OutR(i), f.R(i) + 2.0 * f.L(i), 1e-5);
  f.RunVoice();
  for (int32_t i = 0; i < kBlock; ++i) {
    ASSERT_NEAR(f.OutR(i), f.R(i) + f.L(i), 1e-5);
    ASSERT_NEAR(f.OutL(i), 0.0, 1e-6);
  }
}

// Jump puts a parameter at its value for the whole next block, while Move lets that block ramp
// from the old value. With both inputs at 1, the left output falls from 2 at full left to 0 at
// full right.
TEST(LevelPanner, AMovingPanStaysWithinTheBalanceRange) {
  Fixture f;
  std::fill(f.in.Channel(0).begin(), f.in.Channel(0).end(), 1.0f);
  std::fill(f.in.Channel(1).begin(), f.in.Channel(1).end(), 1.0f);
  Jump(f.module->Panorama, -1.0);
  f.Run();
  Move(f.module->Panorama, 1.0);
  f.Run();
  // Equal channels: any position beyond 1 or -1 would drive one side
  // negative or past twice the input.
  for (int32_t i = 0; i < kBlock; ++i) {
    // The small margins allow for float rounding.
    ASSERT_GE(f.OutL(i), -1e-6f);
    ASSERT_GE(f.OutR(i), -1e-6f);
    ASSERT_LE(f.OutL(i), 2.0f + 1e-5f);
    ASSERT_LE(f.OutR(i), 2.0f + 1e-5f);
  }
  EXPECT_GT(f.OutL(0), 1.9f);
  EXPECT_LT(f.OutL(kBlock - 1), 0.01f);
}

// The first sample still has the old gain and the last is close to the new factor of 2, hence its
// wider tolerance. The following block must hold the target throughout.
TEST(LevelPanner, AMovingGainRampsAcrossTheBlock) {
  Fixture f;
  Move(f.module->Gain, 20.0 * std::log10(2.0));
  f.Run();
  EXPECT_NEAR(f.OutL(0), f.L(0), 1e-6);
  const int32_t last = kBlock - 1;
  EXPECT_NEAR(f.OutL(last), 2.0 * f.L(last), 0.01);
  f.Run();
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(f.OutL(i), 2.0 * f.L(i), 1e-5);
}

// The gain and the volume take three roads (the copy, the volume read
// from the input, the gain then the volume in place); each, at rest or
// moving, gives the same bits apart and in place, and at rest the input
// times each gain's resting block gain in turn.
TEST(LevelPanner, GainAndVolumeGiveTheSameBitsInPlaceAndApart) {
  struct Case {
    double gainDB, volume;
    bool moves;
  };
  const Case cases[] = {
      {0.0, 1.0, false}, {0.0, 0.5, false}, {6.0, 1.0, false}, {-6.0, 0.5, false},
      {0.0, 0.5, true},  {6.0, 0.5, true},
  };
  constexpr int32_t kN = 64;
  int32_t row = 0;
  for (const Case& k : cases) {
    Fixture apart, inPlace;
    for (Fixture* f : {&apart, &inPlace}) {
      Jump(f->module->Gain, k.gainDB);
      Jump(f->module->Volume, k.volume);
    }
    for (int32_t b = 0; b < 3; ++b) {
      // In the moving rows, block 0 is at rest, block 1 takes the volume from 0.5 towards 0.25,
      // and block 2 shows what follows the move.
      if (k.moves && b == 1)
        for (Fixture* f : {&apart, &inPlace}) Move(f->module->Volume, 0.25);
      std::vector<float> x[2];
      for (int32_t c = 0; c < 2; ++c) {
        x[c] = testsupport::Noise(kN, 60 + 2 * b + c, 0.6);
        // Both inputs are refilled for each block because the in-place run overwrites its own; x
        // keeps the original samples for the check below.
        apart.in.Set(c, x[c]);
        inPlace.in.Set(c, x[c]);
      }
      // The module's own block, as its chain runs it (the chain copies an
      // input it is handed in place, so it is called here directly).
      apart.module->PrepareBlock(kN);
      apart.module->ProcessBasicPlugin(apart.in.Pointers(), apart.out.Pointers(), kN);
      inPlace.module->PrepareBlock(kN);
      inPlace.module->ProcessBasicPlugin(inPlace.in.Pointers(), inPlace.in.Pointers(), kN);
      double g = 1.0, v = 1.0;
      // Both parameters must report a resting gain before the product is checked; moving rows skip
      // this check in all their blocks.
      const bool rests = !k.moves && apart.module->Gain.RestingBlockGain(1.0, &g) &&
                         apart.module->Volume.RestingBlockGain(1.0, &v);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kN; ++i) {
          const float got = apart.out.Channel(c)[static_cast<size_t>(i)];
          // Comparing bit patterns is stricter than comparing floats, which would treat 0.0 and
          // -0.0 as equal.
          ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(inPlace.in.Channel(c)[static_cast<size_t>(i)]))
              << "row " << row << ", block " << b << ", channel " << c << ", sample " << i;
          if (rests && b > 0) {
            // The input is multiplied by one gain and then the other, each as a float. Multiplying
            // the two gains together first could round differently and break the exact match.
            ASSERT_EQ(got, x[c][static_cast<size_t>(i)] * static_cast<float>(g) * static_cast<float>(v))
                << "row " << row << ", block " << b << ", channel " << c << ", sample " << i;
          }
        }
    }
    ++row;
  }
}

}  // namespace

namespace {

// A modulation whose state the test sets; it adds nothing.
class ZStateModulation : public ZParameterModulation {
 public:
  void Store(const ZStoreContext&) override {}
  void ApplyToBlock(const ZProcessingContext*, float*, int32_t) override {}
  bool IsEnabled() const override { return enabled; }
  int32_t SourceCount() const override { return sources; }
  bool IsDriftActive() const override { return drift; }
  bool IsBlockConstant() const override { return blockConstant; }
  bool enabled = true;
  int32_t sources = 1;
  bool drift = false;
  bool blockConstant = false;
};

class ZStateSource : public ZModulationSource {
 public:
  // The source keeps a plain pointer to the modulation it hands out, so the test can change its
  // state between blocks.
  ZParameterModulation* CreateModulation(ZValueParameter&, ZParameterHost*) override {
    last = new ZStateModulation;
    return last;
  }
  ZStateModulation* last = nullptr;
};

// The first block ramps from 0 to 6 with one enabled source, so the ramp flag and the active flag
// are both set. Later blocks find the value unchanged and start at 6 with no ramp.
TEST(LevelPanner, VoiceBlockPreparationFillsTheModulatedParametersBlockFields) {
  Fixture f;
  ZStateSource source;
  f.module->Gain.CreateModulation(source);
  ZStateModulation& m = *source.last;
  Move(f.module->Gain, 6.0);
  f.module->PrepareVoiceBlock(kBlock);
  EXPECT_EQ(f.module->Gain.RampStart(), 0.0);
  EXPECT_EQ(f.module->Gain.RampEnd(), 6.0);
  EXPECT_EQ(f.module->Gain.RampFlag(), 1);
  EXPECT_EQ(f.module->Gain.ModulationActive(), 1);
  EXPECT_EQ(f.module->Gain.BlockRate(), 0);
  struct Case {
    bool enabled;
    int32_t sources;
    bool drift;
    uint8_t active, constant;
  };
  // Disabled means inactive even with drift on. Enabled without sources is inactive too, unless
  // drift is on. An inactive modulation makes the parameter constant over the block although
  // blockConstant stays false.
  for (const Case c : {Case{false, 1, true, 0, 1}, Case{true, 0, false, 0, 1}, Case{true, 0, true, 1, 0}}) {
    m.enabled = c.enabled;
    m.sources = c.sources;
    m.drift = c.drift;
    f.module->PrepareVoiceBlock(kBlock);
    EXPECT_EQ(f.module->Gain.RampFlag(), 0);  // unchanged since the last block
    EXPECT_EQ(f.module->Gain.RampStart(), 6.0);
    EXPECT_EQ(f.module->Gain.ModulationActive(), c.active);
    EXPECT_EQ(f.module->Gain.BlockRate(), c.constant);
  }
}

}  // namespace

}  // namespace level_panner_test
