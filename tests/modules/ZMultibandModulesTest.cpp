// The multiband saturator, ratio and transient modules: their registry
// types, their six band modules as the multiband object makes them, real
// audio through the host block at 48 kHz stereo and their settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "modules/saturation/ZDriveStage.h"
#include "modules/saturation/ZDriveStageMB.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "modules/side_proportion/ZSideProportionMB.h"
#include "modules/transient/ZAttackShaper.h"
#include "modules/transient/ZAttackShaperMB.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/modules/ZMultibandModuleSupport.h"
#include "tests/support/ZSignal.h"

namespace multiband_modules_test {

namespace {

using moduletest::Jump;
using namespace testsupport;

template <typename Band>
Band& BandOf(ZAudioPluginMB& m, int32_t i) {
  return static_cast<Band&>(m.Band(i));
}

TEST(ZMultibandModules, RegistryTypes) {
  struct Case {
    ZModuleType type;
    const char *shortName, *settingsId, *longName, *category;
  };
  const Case cases[] = {
      {ZDriveStageMB::Type(), "DrvMB", "DriveStageMB", "DriveStageMB", "Distortion"},
      {ZSideProportionMB::Type(), "SideProportionMB", "SideProportionMB", "SideProportionMB", "Building blocks"},
      {ZAttackShaperMB::Type(), "AttShMB", "AttackShaperMB", "AttackShaperMB", "Dynamics"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.type.ShortName, c.shortName);
    EXPECT_EQ(c.type.SettingsId, c.settingsId);
    EXPECT_EQ(c.type.LongName, c.longName);
    EXPECT_EQ(c.type.Category, c.category);
    EXPECT_EQ(c.type.InputCount, 2);
    EXPECT_EQ(c.type.OutputCount, 1);
  }
}

// Each creator leaves the multiband object with its macro controls and
// modulators; its six bands are lightweight children that know it as
// their parent. The saturator has its side-chain bus only inside a
// container (for its modulators); the others always.
TEST(ZMultibandModules, IdentityAndBandModules) {
  struct Case {
    std::function<std::unique_ptr<ZAudioPluginMB>()> make;
    const char *classId, *longId, *category;
    int32_t inputBuses;
  };
  const Case cases[] = {
      {[] { return mbtest::MakeSixBands<ZDriveStageMB>(); }, "ZDriveStageMB", "ZMultiBandDriveStage", "Distortion",
       1},
      {[] { return mbtest::MakeSixBands<ZSideProportionMB>(); }, "ZSideProportionMB", "ZSideProportionMB", "Tools",
       2},
      {[] { return mbtest::MakeSixBands<ZAttackShaperMB>(); }, "ZAttackShaperMB", "ZMultiBandAttackShaper",
       "Dynamics", 2},
  };
  for (const Case& c : cases) {
    const auto m = c.make();
    EXPECT_FALSE(m->Lightweight) << c.classId;
    EXPECT_EQ(m->ClassId, c.classId);
    EXPECT_EQ(m->LongId, c.longId);
    EXPECT_EQ(m->SecondLongId, c.longId);
    EXPECT_EQ(m->Category, c.category);
    EXPECT_EQ(m->ModulatorCount, 4);
    EXPECT_EQ(m->InputBuses(), c.inputBuses) << c.classId;
    ASSERT_EQ(m->BandProcessorCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
      EXPECT_TRUE(m->Band(i).Lightweight);
      EXPECT_TRUE(m->Band(i).IsChild);
      EXPECT_EQ(m->Band(i).ParentPlugin, m.get());
    }
  }
}

// Saturator bands: the contained full saturator with the compander and
// the tags of the multiband saturator's parameters.
TEST(ZMultibandModules, SaturatorBandDefinitions) {
  auto m = mbtest::MakeSixBands<ZDriveStageMB>();
  for (int32_t i = 0; i < 6; ++i) {
    ZDriveStage& band = BandOf<ZDriveStage>(*m, i);
    EXPECT_TRUE(band.IsContained());
    EXPECT_TRUE(band.IsFullVariant());
    EXPECT_TRUE(band.CompanderDefined());
    EXPECT_EQ(band.Mode.GetValueCount(), 10);
    EXPECT_EQ(band.GainIn.OrderNumber(), 90000);
    EXPECT_EQ(band.Clip.OrderNumber(), 712);
    mbtest::ExpectDefinition(band, {{"Gain", true, 0.5},
                                    {"OutputGain", true, 0.5},
                                    {"Clip", true, 1.0},
                                    {"Antialiasing", true, 1.0},
                                    {"Harmonics", true, 0.0},
                                    {"HGain", true, 0.5},
                                    {"EnableCompander", true, 0.0},
                                    {"CompanderRatio", true, 1.0},
                                    {"GainIn", false}});
  }
}

// Transient bands: "Approximated", no link, the level-dependent law, and
// the rate switch that only bands offer. Its ratio scale at 48 kHz:
// 190000 R + 1000, times 48000/44100 with the switch on.
TEST(ZMultibandModules, TransientBandDefinitionsAndRatioScale) {
  auto m = mbtest::MakeSixBands<ZAttackShaperMB>();
  for (int32_t i = 0; i < 6; ++i) {
    ZAttackShaper& band = BandOf<ZAttackShaper>(*m, i);
    EXPECT_TRUE(band.InsideMultiband);
    mbtest::ExpectDefinition(band, {{"DetectorMode", true, 0.0},
                                    {"linkchannels", true, 0.0},
                                    {"LevelIndependent", true, 0.0},
                                    {"SampleRateIndependent", true, 0.0}});
  }
  ZAttackShaper& band = BandOf<ZAttackShaper>(*m, 2);
  Jump(band.Resolution, 0.05);
  Jump(band.Attack, 3.0);
  band.UpdateCoefficients();
  EXPECT_DOUBLE_EQ(band.Coefficients.RatioScale, 190000.0 * 0.05 + 1000.0);
  band.SampleRateIndependent.SetNormalized(1.0);
  band.UpdateCoefficients();
  EXPECT_NEAR(band.Coefficients.RatioScale, (190000.0 * 0.05 + 1000.0) * 48000.0 / 44100.0, 1e-9);
}

TEST(ZMultibandModules, RatioBandDefinitions) {
  auto m = mbtest::MakeSixBands<ZSideProportionMB>();
  EXPECT_FALSE(m->OversamplingParametersRegistered);
  for (int32_t i = 0; i < 6; ++i)
    mbtest::ExpectDefinition(m->Band(i), {{"Ratio", true, 0.5}, {"Mode", true, 2.0 / 7.0}, {"Gain", true, 0.5}});
}

// With neutral band settings every variant gives back what its crossover
// alone gives (every band bypassed); the ratio module at ratio 1 gives the
// side-chain's bands instead.
TEST(ZMultibandModules, NeutralBandsSumAsTheCrossover) {
  const std::vector<float> main = Noise(16384, 21, 0.25);
  const std::vector<float> side = Noise(16384, 22, 0.25);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ZAudioPluginMB>()> make;
    std::function<void(ZAudioPlugin&)> neutral;
  };
  const Case cases[] = {
      {"saturator", [] { return mbtest::MakeSixBands<ZDriveStageMB>(); },
       [](ZAudioPlugin& b) {
         ZDriveStage& band = static_cast<ZDriveStage&>(b);
         band.Mode.SetNormalized(1.0);  // "Disabled"
       }},
      {"ratio", [] { return mbtest::MakeSixBands<ZSideProportionMB>(); },
       [](ZAudioPlugin& b) { Jump(static_cast<ZSideProportion&>(b).Ratio, 0.0); }},
      {"transient", [] { return mbtest::MakeSixBands<ZAttackShaperMB>(); }, [](ZAudioPlugin&) {}},
  };
  for (const Case& c : cases) {
    auto m = c.make();
    auto reference = c.make();
    for (int32_t i = 0; i < 6; ++i) c.neutral(m->Band(i));
    m->Setup();
    mbtest::BypassAllBands(*reference);
    const std::vector<float> out = mbtest::Play(*m, main, side);
    const std::vector<float> expected = mbtest::Play(*reference, main, side);
    EXPECT_GT(Rms(expected.data(), 16384), 0.1) << c.name;
    EXPECT_LT(MaxAbsDifference(out.data(), expected.data(), 16384), 1e-6) << c.name;
  }

  auto ratio = mbtest::MakeSixBands<ZSideProportionMB>();
  auto reference = mbtest::MakeSixBands<ZSideProportionMB>();
  for (int32_t i = 0; i < 6; ++i) Jump(BandOf<ZSideProportion>(*ratio, i).Ratio, 1.0);
  ratio->Setup();
  mbtest::BypassAllBands(*reference);
  const std::vector<float> out = mbtest::Play(*ratio, main, side);
  const std::vector<float> expected = mbtest::Play(*reference, side, side);
  EXPECT_LT(MaxAbsDifference(out.data(), expected.data(), 16384), 1e-5);
}

// Settings through the base's store: a band's parameter, the band count
// and a standard parameter come back in a new instance of each variant.
TEST(ZMultibandModules, StoreRoundTrip) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ZAudioPluginMB>()> make;
    std::function<ZContinuousParameter<double>&(ZAudioPlugin&)> parameter;
    double value;
  };
  const Case cases[] = {
      {"saturator", [] { return mbtest::MakeSixBands<ZDriveStageMB>(); },
       [](ZAudioPlugin& b) -> ZContinuousParameter<double>& { return static_cast<ZDriveStage&>(b).Threshold; }, 0.3},
      {"ratio", [] { return mbtest::MakeSixBands<ZSideProportionMB>(); },
       [](ZAudioPlugin& b) -> ZContinuousParameter<double>& { return static_cast<ZSideProportion&>(b).Ratio; }, 0.8},
      {"transient", [] { return mbtest::MakeSixBands<ZAttackShaperMB>(); },
       [](ZAudioPlugin& b) -> ZContinuousParameter<double>& { return static_cast<ZAttackShaper&>(b).Attack; }, 4.5},
  };
  for (const Case& c : cases) {
    auto m = c.make();
    Jump(c.parameter(m->Band(4)), c.value);
    Jump(m->OutputGain, -2.0);
    ZDataNode node;
    m->StoreLocked(ZStoreContext{ZStoreContext::kSaving, &node});
    auto loaded = c.make();
    loaded->ResetBands(2, false);
    loaded->StoreLocked(ZStoreContext{0, &node});
    EXPECT_EQ(loaded->BandCount, 6) << c.name;
    EXPECT_DOUBLE_EQ(c.parameter(loaded->Band(4)).Part().Value(), c.value) << c.name;
    EXPECT_DOUBLE_EQ(c.parameter(loaded->Band(3)).Part().Value(), c.parameter(m->Band(3)).Part().Value());
    EXPECT_DOUBLE_EQ(loaded->OutputGain.Part().Value(), -2.0) << c.name;
  }
}

}  // namespace

}  // namespace multiband_modules_test
