// The transient shaper as a module: its registry variants, the coefficients
// its parameters give, its stored keys, and real signals at 48 kHz through
// its host block (bursts get the attack gain, steady tones pass, the output
// types relate as they should, the side-chain drives the gain).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "modules/transient/ZAttackShaper.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace attack_shaper_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;
// 480 samples are 10 ms at 48 kHz, and the signals passed to Run are whole multiples of it.
constexpr int32_t kBlock = 480;

// Writes the set value and the processing value together, so that an Update without a block in
// between can already read the new state.
void Switch(ZParameterBase& p, bool on) {
  p.SetNormalized(on ? 1.0 : 0.0);
  p.SetProcessingNormalized(on ? 1.0 : 0.0);
}

// A list parameter is set by normalized position, so the item's index is converted first.
void Choose(ZListParameter& p, int32_t index) { p.SetNormalized(p.Value().PositionOf(index)); }

// Owns one module, set up for stereo at kRate. Detector state lives in the module and carries over
// from one Run to the next, so tests that compare settings use a fixture for each.
struct Fixture {
  explicit Fixture(bool extended = false) {
    ZPluginDescription description;
    std::unique_ptr<ZAudioPlugin> made =
        extended ? ZAttackShaper::CreateEx(description) : ZAttackShaper::Create(description);
    // Ownership moves from the base-class pointer to the typed one. The cast is unchecked and
    // relies on both creators making a ZAttackShaper.
    module.reset(static_cast<ZAttackShaper*>(made.release()));
    module->ProcessingOptionsEnabled = false;
    module->MaySleep = false;
    module->Initialize();
    // Rate and channel count go in before Setup, and the coefficients expected below hold for this
    // rate.
    module->HostSampleRate = kRate;
    module->HostChannelCount = 2;
    module->Setup();
  }
  // The parameters' effect now, as the update before the next block does.
  void Update() { module->UpdateCoefficients(); }

  // Runs main (both channels alike) and side-chain signals through the
  // host block and returns channel 0 of the output.
  std::vector<float> Run(const std::vector<float>& main, const std::vector<float>& side = {}) {
    // The input has two groups, main as 0 and side-chain as 1; the output has one.
    Buffers in(*module, 2, kBlock), out(*module, 1, kBlock);
    std::vector<float> result;
    // Only whole blocks run, so a remainder is dropped: 1000 samples would give 960 back. A
    // non-empty side signal must be at least as long as main, because it is sliced with the same
    // positions.
    for (size_t start = 0; start + kBlock <= main.size(); start += kBlock) {
      const std::vector<float> m(main.begin() + static_cast<long>(start),
                                 main.begin() + static_cast<long>(start + kBlock));
      for (int32_t c = 0; c < 2; ++c) in.Set(c, m, 0);
      if (!side.empty()) {
        const std::vector<float> s(side.begin() + static_cast<long>(start),
                                   side.begin() + static_cast<long>(start + kBlock));
        for (int32_t c = 0; c < 2; ++c) in.Set(c, s, 1);
      }
      moduletest::Run(*module, in, out);
      result.insert(result.end(), out.Channel(0).begin(), out.Channel(0).end());
    }
    return result;
  }

  std::unique_ptr<ZAttackShaper> module;
};

// Level in dB of count samples starting at from; the range must lie inside x, as nothing checks
// it.
double RmsDb(const std::vector<float>& x, int64_t from, int64_t count) {
  return testsupport::AmplitudeToDb(testsupport::Rms(x.data() + from, count));
}

TEST(AttackShaper, ThePlainIdIsBareTheExtendedOneHasItsOwnMacroControls) {
  const ZModuleType plain = ZAttackShaper::Type();
  const ZModuleType extended = ZAttackShaper::TypeEx();
  EXPECT_EQ(plain.ShortName, ZString("AttackShaper"));
  EXPECT_EQ(extended.ShortName, ZString("AttShEx"));
  EXPECT_EQ(extended.SettingsId, ZString("AttackShaperEx"));
  for (const ZModuleType* type : {&plain, &extended}) {
    EXPECT_EQ(type->Category, ZString("Dynamics"));
    EXPECT_EQ(type->InputCount, 2);
    EXPECT_EQ(type->OutputCount, 1);
  }
  Fixture bare(false), full(true);
  EXPECT_TRUE(bare.module->Lightweight);
  EXPECT_TRUE(bare.module->MultiParameterList.empty());
  EXPECT_FALSE(full.module->Lightweight);
  EXPECT_EQ(full.module->MultiParameterCount, 64);
  EXPECT_EQ(full.module->ClassId, ZString("ZAttackShaper"));
}

TEST(AttackShaper, RatioLimitsFollowTheDetectorMode) {
  struct Case {
    int32_t mode;
    double resolution, c0, c1;
  };
  for (const Case c : {Case{0, 0.02, 1.005997, 0.999558}, Case{1, 0.02, 1.006035, 0.998753},
                       Case{2, 0.02, 1.006837, 0.999487}, Case{0, 0.2, 0.999899, -1.0}}) {
    // A new module per case, so no coefficient is left over from the mode before.
    Fixture f;
    Choose(f.module->DetectorMode, c.mode);
    Jump(f.module->Resolution, c.resolution);
    Jump(f.module->Attack, 3.0);
    f.Update();
    // AttackCoef is an exponent on the ratio. For +3 dB and a limit of 1.005997 it comes to about
    // 57.8, that is ln 1.41254 / ln 1.005997.
    const ZTransientCoefficients& k = f.module->Coefficients;
    EXPECT_NEAR(k.AttackRatioLimit, c.c0, 1e-6) << c.mode;
    if (c.c1 > 0.0) {
      EXPECT_NEAR(k.SustainRatioLimit, c.c1, 1e-6) << c.mode;
    }
    // The full attack gain is reached at the limit.
    EXPECT_NEAR(std::pow(k.AttackRatioLimit, k.AttackCoef), std::pow(10.0, 3.0 / 20.0), 1e-9);
    // Mode 0 windows neither stage, mode 1 both, and mode 2 only the envelope stage.
    EXPECT_EQ(k.PowerStageWindowed, c.mode == 1);
    EXPECT_EQ(k.EnvelopeStageWindowed, c.mode != 0);
  }
}

TEST(AttackShaper, GainFlagsCompensationAndTheLevelDependentScale) {
  Fixture f;
  // The two attack values lie on either side of the smallest gain that counts as active: 0.0001 dB
  // still does, 0.00008 dB does not.
  Jump(f.module->Attack, 0.0001);
  f.Update();
  EXPECT_TRUE(f.module->Coefficients.AttackActive);
  const double logGain = f.module->Coefficients.AttackLogGain;
  Jump(f.module->Attack, 0.00008);
  f.Update();
  EXPECT_FALSE(f.module->Coefficients.AttackActive);
  EXPECT_EQ(f.module->Coefficients.AttackLogGain, logGain);  // kept from the last active attack

  Switch(f.module->LevelIndependent, false);
  Switch(f.module->GainCompenasation, true);
  Jump(f.module->Attack, 6.0);
  f.Update();
  // The compensation undoes the attack gain: 10^(-6/20) = 0.501187.
  EXPECT_NEAR(f.module->Coefficients.OutputCompensation, 0.501187, 1e-6);
  // The scale grows with the sample rate relative to 44.1 kHz: 190000 x 0.02 + 1000 = 4800, times
  // 48000 / 44100 gives about 5224.49.
  EXPECT_NEAR(f.module->Coefficients.RatioScale, (190000.0 * 0.02 + 1000.0) * 48000.0 / 44100.0, 1e-9);
  Choose(f.module->Output, 2);
  f.Update();
  EXPECT_EQ(f.module->Coefficients.OutputCompensation, 1.0);
  // Output goes back to 0 first, so that the negative attack alone accounts for the compensation
  // of 1.
  Choose(f.module->Output, 0);
  Jump(f.module->Attack, -6.0);
  f.Update();
  EXPECT_EQ(f.module->Coefficients.OutputCompensation, 1.0);
}

TEST(AttackShaper, StoresTheTransformationAndItsSwitch) {
  Fixture f;
  ZDataNode saved;
  // Store works in both directions: with kSaving it writes to the node, without it it reads from
  // the node.
  f.module->Store(ZStoreContext{ZStoreContext::kSaving, &saved});
  ZDataNode* shape = saved.FindSubItem(ZString("Transformation"));
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(shape->HasAttribute(ZHashedName("ENVPRESET")));
  EXPECT_EQ(shape->GetAttribute().GetInt32(), 8);  // the identity line
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("TransformationEnabled")));

  f.module->TransformationEnabled = true;
  Switch(f.module->GainCompenasation, true);
  ZDataNode on;
  // With kHashPrefix the parameter's key gets a leading #, while the key of the transformation's
  // switch stays as it is.
  f.module->Store(ZStoreContext{ZStoreContext::kSaving | ZStoreContext::kHashPrefix, &on});
  EXPECT_TRUE(on.HasAttribute(ZHashedName("TransformationEnabled")));
  EXPECT_TRUE(on.HasAttribute(ZHashedName("#GainCompenasation")));

  Fixture g;
  // The curve is overwritten before loading, so the check at 0.25 looks at what came from the
  // node.
  g.module->Transformation.ResetToLine(1.0, 0.0);
  // Loading needs the same prefix flag as saving did, or the parameter's key would not match.
  g.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &on});
  EXPECT_TRUE(g.module->TransformationEnabled);
  EXPECT_TRUE(g.module->GainCompenasation.IsOn());
  EXPECT_NEAR(g.module->Transformation.EvaluateAt(0.25), 0.25, 1e-9);

  // No "Transformation" item: the identity line again; no switch: off.
  ZDataNode bare;
  // At this point the switch is on from the load before, so finding it off afterwards shows that a
  // missing key resets it.
  g.module->Transformation.ResetToLine(1.0, 0.0);
  g.module->Store(ZStoreContext{0, &bare});
  EXPECT_FALSE(g.module->TransformationEnabled);
  ASSERT_GT(g.module->Transformation.Count(), 0);
  EXPECT_NEAR(g.module->Transformation.EvaluateAt(0.75), 0.75, 1e-9);
}

// Accurate, level-independent, Attack +6 dB: the product's kind of setting.
struct Shaped : Fixture {
  // The base constructor has already set the module up, so the attack can be changed and its
  // coefficients computed here. A test that changes more parameters afterwards calls Update again
  // or leaves it to the next block.
  Shaped() {
    Jump(module->Attack, 6.0);
    Update();
  }
};

TEST(AttackShaper, BurstsFromSilenceGetTheAttackGain) {
  Shaped f;
  const int64_t period = 24000;
  const std::vector<float> in = testsupport::NoiseBursts(4 * period, kRate, 0.5, 0.02, 0.5);
  const std::vector<float> out = f.Run(in);
  // Output and input are compared over the same samples of each burst, so the noise's own level
  // cancels out and only the gain remains. The 5 ms window ends well inside the 20 ms burst.
  const int64_t first = 240;  // 5 ms
  for (int64_t burst = 0; burst < 4; ++burst) {
    const int64_t at = burst * period;
    EXPECT_NEAR(RmsDb(out, at, first) - RmsDb(in, at, first), 6.0, 0.1) << burst;
  }
}

TEST(AttackShaper, ASteadyToneSettlesUnchanged) {
  Shaped f;
  const std::vector<float> in = testsupport::Sine(48000, 1000.0, kRate, 0.5);
  const std::vector<float> out = f.Run(in);
  // The tone's start from silence is itself a rise, so the first half second is left out.
  const int64_t from = 24000, count = 24000;
  EXPECT_NEAR(RmsDb(out, from, count) - RmsDb(in, from, count), 0.0, 0.01);
}

// A settled sine with bursts added from 0.5 s on.
std::vector<float> SineWithBursts(double scale) {
  // The bursts fill exactly the last 48000 of the 72000 samples. Scaling comes last and covers the
  // sum, so two scales give the same signal apart from level and float rounding.
  std::vector<float> x = testsupport::Sine(72000, 1000.0, kRate, 0.2);
  const std::vector<float> bursts = testsupport::NoiseBursts(48000, kRate, 0.25, 0.02, 0.6);
  for (size_t i = 0; i < bursts.size(); ++i) x[i + 24000] += bursts[i];
  for (float& v : x) v = static_cast<float>(v * scale);
  return x;
}

TEST(AttackShaper, TheLevelIndependentLawScalesWithTheInput) {
  Shaped loud, quiet;
  Jump(loud.module->Sustain, -4.0);
  Jump(quiet.module->Sustain, -4.0);
  loud.Update();
  quiet.Update();
  const std::vector<float> a = loud.Run(SineWithBursts(1.0));
  const std::vector<float> b = quiet.Run(SineWithBursts(0.1));
  // The error is relative to the expected sample, with a floor of 1e-3 that keeps samples near a
  // zero crossing from dividing by almost nothing. An expected 0.02 may be off by 2e-7, an
  // expected 0.00001 by 1e-8.
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::fabs(b[i] - 0.1 * a[i]) / std::max(std::fabs(0.1 * a[i]), 1e-3));
  EXPECT_LT(worst, 1e-5);
}

TEST(AttackShaper, TheOutputTypesRelateAsTheyShould) {
  const std::vector<float> in = SineWithBursts(1.0);
  Shaped normal, difference, transients;
  // These choices need no Update call, as the coefficients are renewed before the next block.
  Choose(difference.module->Output, 1);
  Choose(transients.module->Output, 2);
  const std::vector<float> n = normal.Run(in);
  const std::vector<float> d = difference.Run(in);
  const std::vector<float> t = transients.Run(in);
  double worst = 0.0;
  // Output 1 must equal the normal output minus the input, sample by sample.
  for (size_t i = 0; i < n.size(); ++i) worst = std::max(worst, std::fabs(static_cast<double>(d[i]) - (n[i] - in[i])));
  EXPECT_LT(worst, 1e-6);
  // On the settled sine, before the bursts, nothing rises.
  EXPECT_LT(testsupport::PeakAbs(t.data() + 12000, 12000), 1e-6);
  // The first burst starts at sample 24000, and its rise must show within 50 ms.
  EXPECT_GT(testsupport::PeakAbs(t.data() + 24000, 2400), 0.01);
}

TEST(AttackShaper, TheSideChainDrivesTheGain) {
  Shaped f;
  Switch(f.module->SideChain, true);
  const std::vector<float> main = testsupport::Sine(48000, 1000.0, kRate, 0.3);
  const std::vector<float> side = testsupport::NoiseBursts(48000, kRate, 0.5, 0.02, 0.5);
  f.Run(main, side);  // settles, and the module tells its input groups
  const std::vector<float> out = f.Run(main, side);
  // Right after each side-chain onset the tone gets the full attack gain.
  for (const int64_t at : {int64_t{0}, int64_t{24000}}) {
    // Ten samples are skipped for the detector to react; the next 200, about 4 ms, still lie
    // inside the burst. The gain is steady there, so the RMS ratio is the gain itself: 10^(6/20) =
    // 1.99526.
    const double ratio = testsupport::Rms(out.data() + at + 10, 200) / testsupport::Rms(main.data() + at + 10, 200);
    EXPECT_NEAR(ratio, 1.99526, 0.01) << at;
  }
  // Without a side-chain group the detector follows the main tone.
  Fixture g;
  Jump(g.module->Attack, 6.0);
  Switch(g.module->SideChain, true);
  g.Update();
  const std::vector<float> alone = g.Run(main);
  EXPECT_NEAR(RmsDb(alone, 24000, 24000) - RmsDb(main, 24000, 24000), 0.0, 0.01);
}

// A host that keeps one detector per stream gets what the module's own
// detector gives.
TEST(AttackShaper, AnOuterDetectorStateProcessesAsTheOwnOne) {
  Shaped f;
  // A null pointer only asks for the size; the second call constructs the detector in the given
  // memory, which therefore has to be large enough and aligned for it.
  const int32_t size = f.module->ConstructVoiceState(nullptr);
  ASSERT_EQ(size, static_cast<int32_t>(sizeof(ZTransientDetector)));
  alignas(ZTransientDetector) unsigned char memory[sizeof(ZTransientDetector)];
  ASSERT_EQ(f.module->ConstructVoiceState(memory), size);
  auto* state = reinterpret_cast<ZTransientDetector*>(memory);
  ASSERT_TRUE(f.module->StartVoice(ZMIDINote{}, state));
  EXPECT_EQ(state->Channels(), 2);

  // Two bursts fall into this one block, with onsets at samples 0 and 240.
  const std::vector<float> in = testsupport::NoiseBursts(kBlock, kRate, 0.005, 0.002, 0.5);
  std::vector<float> own0(in), own1(in), outer0(in), outer1(in);
  float* own[2] = {own0.data(), own1.data()};
  float* outer[2] = {outer0.data(), outer1.data()};
  // Main left and right come first, then the side-chain pair, which is null here.
  float* inputs[4] = {const_cast<float*>(in.data()), const_cast<float*>(in.data()), nullptr, nullptr};
  // No block has run before, so both detectors start fresh; otherwise the exact comparison below
  // could not hold.
  f.module->ProcessTransients(f.module->Detector, inputs, own, kBlock);
  EXPECT_EQ(f.module->ProcessVoice(nullptr, state, inputs, outer, kBlock, false), ZAudioPlugin::kVoiceProcessed);
  EXPECT_EQ(testsupport::MaxAbsDifference(own0.data(), outer0.data(), kBlock), 0.0);
  // The outputs were filled with the input beforehand, so equal buffers alone would not show that
  // anything was processed.
  EXPECT_GT(testsupport::MaxAbsDifference(own0.data(), in.data(), kBlock), 0.01);
  // The detector was constructed in a plain byte array, so its destructor has to be called by
  // hand.
  state->~ZTransientDetector();
}

TEST(AttackShaper, SaturationActsOnTheAddedAttackOnly) {
  const std::vector<float> in = SineWithBursts(1.0);
  Shaped plain, saturated, rises;
  // All three modules share attack and sustain, so the rises found by the third one apply to the
  // other two.
  for (Shaped* f : {&plain, &saturated, &rises}) Jump(f->module->Sustain, -3.0);
  Jump(saturated.module->Saturation, 0.25);
  Choose(rises.module->Output, 2);  // non-zero exactly where the envelope rises
  for (Shaped* f : {&plain, &saturated, &rises}) f->Update();
  const std::vector<float> a = plain.Run(in);
  const std::vector<float> b = saturated.Run(in);
  const std::vector<float> t = rises.Run(in);
  int64_t sustain = 0, differing = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    // The anti-aliased saturator still answers the step back to silence on
    // the first sustain sample after a rise.
    if (t[i] != 0.0f || t[i - 1] != 0.0f) continue;
    ++sustain;
    differing += a[i] != b[i] ? 1 : 0;
  }
  // Enough sustain samples must have been compared, or a count of zero differences would mean
  // little.
  EXPECT_GT(sustain, 10000);
  EXPECT_EQ(differing, 0);
  // The saturator did change the output, and since no sustain sample differs, the change lies in
  // or right after the rises.
  EXPECT_GT(testsupport::MaxAbsDifference(a.data(), b.data(), static_cast<int64_t>(a.size())), 1e-3);
}

}  // namespace

}  // namespace attack_shaper_test
