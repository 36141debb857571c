// The multiband limiter: its bands and post stage, the threshold line and
// its compensation modes, its keys, and real audio through its host block
// at 48 kHz stereo.
#include "modules/limiter/ZDynamicsPluginMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/saturation/ZDriveStage.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/modules/ZMultibandModuleSupport.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace dynamics_plugin_mb_test {

namespace {

using moduletest::Jump;
using moduletest::Move;
using namespace testsupport;

// Checks how a six-band limiter turns its slope, mode, crossover limits and band thresholds into
// one offset per band, a threshold scale and an output factor. UpdateBandThresholds does that
// work, so the tests move a parameter, call it and then read the results. The bands see the shared
// scale through a pointer and take up changes by a pending reset, which the tests run or drain
// themselves. Other tests save and load through StoreLocked, or call Setup and play noise through
// the whole module.
constexpr double kLog10Of20 = 1.3010299956639813;
// The outer edges of the lowest and highest band, 20 Hz and 20 kHz, lie 4.301 - 1.301 = 3 decades
// apart, which is the divisor in the slope formula.
constexpr double kLog10Of20000 = 4.301029995663981;

std::unique_ptr<ZDynamicsPluginMB> MakeLimiter() { return mbtest::MakeSixBands<ZDynamicsPluginMB>(); }

// The cast is unchecked and relies on the post stage being a ZDriveStage.
ZDriveStage& PostStage(ZDynamicsPluginMB& m) { return static_cast<ZDriveStage&>(*m.MasterProcessor); }

// Every band's pending reset taken: whether any band had one.
bool TakeResets(ZDynamicsPluginMB& m) {
  bool any = false;
  // TakeProcessingReset has to stay on the left of the ||. On the right it would be skipped once
  // one band had a reset, and the later bands would keep theirs pending.
  for (int32_t i = 0; i < m.BandProcessorCount(); ++i) any = m.Limiter(i).TakeProcessingReset() || any;
  return any;
}

std::unique_ptr<ZDataNode> Saved(ZDynamicsPluginMB& m) {
  auto node = std::make_unique<ZDataNode>();
  // Without kHashPrefix the keys have no "#", so the tests look up plain names such as
  // "LimiterSlope".
  m.StoreLocked(ZStoreContext{ZStoreContext::kSaving, node.get()});
  return node;
}

TEST(ZDynamicsPluginMB, RegistryTypeIdentityAndChildren) {
  const ZModuleType type = ZDynamicsPluginMB::Type();
  EXPECT_EQ(type.ShortName, "CeilingStageMB");
  EXPECT_EQ(type.SettingsId, "CeilingStageMB");
  EXPECT_EQ(type.Category, "Dynamics");
  EXPECT_EQ(type.InputCount, 2);
  EXPECT_EQ(type.OutputCount, 1);

  auto m = MakeLimiter();
  EXPECT_FALSE(m->Lightweight);
  EXPECT_EQ(m->ClassId, "ZCeilingStageMB");
  EXPECT_EQ(m->LongId, "ZMultiBandCeiling");
  EXPECT_EQ(m->SecondLongId, "ZMultiBandCeiling");
  EXPECT_EQ(m->InputBuses(), 2);
  EXPECT_EQ(m->ModulatorCount, 4);
  // The whole set of flags is compared, so an extra feature fails as surely as a missing one.
  EXPECT_EQ(m->Features, ZAudioPluginMB::kInputGain | ZAudioPluginMB::kOutputGain | ZAudioPluginMB::kTempGain);
  ASSERT_EQ(m->BandProcessorCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    ZDynamicsPlugin& band = m->Limiter(i);
    EXPECT_TRUE(band.RelativeMode());
    EXPECT_TRUE(band.Lightweight);
    EXPECT_TRUE(band.IsChild);
    EXPECT_EQ(band.ParentPlugin, m.get());
    // The bands hold the address of the module's own scale, so a single write reaches all six.
    EXPECT_EQ(band.ThresholdScale, &m->ThresholdScale);
  }
  ZDriveStage& post = PostStage(*m);
  EXPECT_TRUE(post.IsCeilingVariant());
  EXPECT_EQ(post.Clip.OrderNumber(), 110000);
  EXPECT_EQ(post.ParentPlugin, m.get());
}

// The bands are relative limiters without a ceiling; the post stage is the
// ceiling saturator (dry/wet 20 %, no input gain, harmonics or compander).
TEST(ZDynamicsPluginMB, BandAndPostStageDefinitions) {
  auto m = MakeLimiter();
  for (int32_t i = 0; i < 6; ++i)
    mbtest::ExpectDefinition(m->Band(i), {{"threshold", true, 0.5},
                                          {"outputgain", true, 0.5},
                                          {"saturation", true, 0.0},
                                          {"ceiling", false},
                                          {"threshold1", false},
                                          {"gain", false}});
  // Together with the normalized default of 0.5 checked above, the range of -12 to 12 puts a
  // band's threshold at 0 dB.
  EXPECT_DOUBLE_EQ(m->Limiter(0).Threshold.Part().Min(), -12.0);
  EXPECT_DOUBLE_EQ(m->Limiter(0).Threshold.Part().Max(), 12.0);
  mbtest::ExpectDefinition(PostStage(*m), {{"OutputGain", true, 1.0},
                                           {"depth", true, 0.2},
                                           {"Clip", true, 1.0},
                                           {"Gain", false},
                                           {"Harmonics", false},
                                           {"EnableCompander", false}});
  // The limiter lists the post stage's parameters under its own rows with the prefix "Saturation -
  // ", and the row points at the stage's live parameter, not at a copy.
  const int32_t row = m->LookupParameterName(ZString("Saturation - Threshold"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(m->Row(row).parameter, &PostStage(*m).Threshold);
  EXPECT_GE(m->LookupParameterName(ZString("Slope")), 0);
}

// The offsets lie on the line through the band centres: its lowest point
// is the six-band offset -7.2 dB and it rises by the slope over the three
// decades.
TEST(ZDynamicsPluginMB, BandOffsetsFollowTheSlope) {
  auto m = MakeLimiter();
  struct Case {
    double slope, lowestMin, lowestMax, highestMin, highestMax;
  };
  // The ranges leave room for the crossover positions: a band's offset is taken at its centre, so
  // the outer bands come near the ends of the line without reaching them.
  for (const Case& c : {Case{0.0, -7.2, -7.2, -7.2, -7.2}, Case{-6.0, -2.0, -1.2, -7.2, -6.7},
                        Case{6.0, -7.2, -6.4, -2.0, -1.2}}) {
    Move(m->Slope, c.slope);
    m->UpdateBandThresholds();
    // The line starts at o and changes by the whole slope over three decades. With a slope of -6
    // it starts at -7.2 + 6 = -1.2 at 20 Hz and falls to -7.2 at 20 kHz, so the lower end is -7.2
    // for either sign.
    const double o = c.slope < 0.0 ? -7.2 - c.slope : -7.2;
    double lo = kLog10Of20;
    for (int32_t i = 0; i < 6; ++i) {
      // Six bands have five limits between them, held as log10 of the frequency, so the plain
      // average of two neighbours is the centre on a logarithmic axis.
      const double hi = i < 5 ? m->BandLimits[static_cast<size_t>(i)]->Value().Value() : kLog10Of20000;
      EXPECT_NEAR(m->Limiter(i).ThresholdOffset, c.slope * ((lo + hi) / 2.0 - kLog10Of20) / 3.0 + o, 1e-12);
      lo = hi;
    }
    EXPECT_GE(m->Limiter(0).ThresholdOffset, c.lowestMin - 1e-12) << c.slope;
    EXPECT_LE(m->Limiter(0).ThresholdOffset, c.lowestMax + 1e-12) << c.slope;
    EXPECT_GE(m->Limiter(5).ThresholdOffset, c.highestMin - 1e-12) << c.slope;
    EXPECT_LE(m->Limiter(5).ThresholdOffset, c.highestMax + 1e-12) << c.slope;
    // The mode is still Manual here, so the line moves the offsets while the scale and the output
    // factor stay at 1.
    EXPECT_EQ(m->ThresholdScale, 1.0);
    EXPECT_EQ(m->OutputLevel, 1.0f);
  }
}

TEST(ZDynamicsPluginMB, CompensationModes) {
  auto m = MakeLimiter();
  Move(m->Slope, 0.0);
  // D is the sum of the bands' linear thresholds. With a flat line and band thresholds at 0 dB it
  // is 6 * 0.4365 = 2.619.
  const double d = 6.0 * std::pow(10.0, -7.2 / 20.0);
  m->LimiterMode.SetFromTextChecked(ZString("Automatic threshold compensation"));
  m->UpdateBandThresholds();
  EXPECT_NEAR(m->ThresholdScale, 1.0 / d, 1e-12);
  EXPECT_EQ(m->OutputLevel, 1.0f);
  for (int32_t i = 0; i < 6; ++i) {
    // A band takes the new scale into its effective threshold only when its pending reset runs.
    m->Limiter(i).RunPendingReset();
    // Scaled by 1/D, the six thresholds add up to 1: 0.4365 / 2.619 = 1/6 for each.
    EXPECT_NEAR(m->Limiter(i).EffectiveThreshold(), 1.0 / 6.0, 1e-12);
  }
  m->LimiterMode.SetFromTextChecked(ZString("Automatic output gain compensation"));
  m->UpdateBandThresholds();
  EXPECT_EQ(m->ThresholdScale, 1.0);
  // OutputLevel is a float, so the expected value is rounded to float as well before the exact
  // comparison.
  EXPECT_EQ(m->OutputLevel, static_cast<float>(1.0 / d));
  // Back to threshold compensation: the output factor of the other mode
  // does not stay behind.
  m->LimiterMode.SetFromTextChecked(ZString("Automatic threshold compensation"));
  m->UpdateBandThresholds();
  EXPECT_EQ(m->OutputLevel, 1.0f);
  m->LimiterMode.SetFromTextChecked(ZString("Manual"));
  m->UpdateBandThresholds();
  EXPECT_EQ(m->ThresholdScale, 1.0);
  EXPECT_EQ(m->OutputLevel, 1.0f);
}

// The bands reset only when an offset, the scale or the output factor
// moved by 1e-10 or more.
TEST(ZDynamicsPluginMB, BandsResetOnlyWhenTheirThresholdsMove) {
  auto m = MakeLimiter();
  m->LimiterMode.SetFromTextChecked(ZString("Automatic threshold compensation"));
  m->UpdateBandThresholds();
  // Building the module and the first update can leave resets behind. Draining them lets the next
  // check see only what the repeated update causes.
  TakeResets(*m);
  m->UpdateBandThresholds();
  EXPECT_FALSE(TakeResets(*m));
  // A slope change of 1e-11 moves no offset by more than that, which is under the 1e-10 limit.
  Move(m->Slope, -3.0 + 1e-11);
  m->UpdateBandThresholds();
  EXPECT_FALSE(TakeResets(*m));
  // A change of 1e-8 moves the offsets of the outer bands by nearly as much, well above the limit.
  Move(m->Slope, -3.0 + 1e-8);
  m->UpdateBandThresholds();
  EXPECT_TRUE(TakeResets(*m));
  // A band's own threshold moves the scale every band shares.
  Move(m->Limiter(2).Threshold, 1e-12);
  // Moving a band's threshold may leave a reset on that band by itself, so it is cleared before
  // the update under test.
  TakeResets(*m);
  m->UpdateBandThresholds();
  EXPECT_FALSE(TakeResets(*m));
  Move(m->Limiter(2).Threshold, 0.5);
  TakeResets(*m);
  m->UpdateBandThresholds();
  // Only band 2 moved, but its threshold is part of D and so changes the scale. Each band is
  // therefore checked on its own, not just whether one of them reset.
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(m->Limiter(i).TakeProcessingReset()) << i;
}

// With fewer bands in use the line and the compensation cover those bands.
TEST(ZDynamicsPluginMB, ThreeBandsInUse) {
  auto m = MakeLimiter();
  m->ResetBands(3, false);
  Move(m->Slope, 0.0);
  m->LimiterMode.SetFromTextChecked(ZString("Automatic threshold compensation"));
  m->UpdateBandThresholds();
  for (int32_t i = 0; i < 3; ++i) {
    // Three bands use -5 dB where six use -7.2. D is then 3 * 0.5623 = 1.687, and each scaled
    // threshold is 0.5623 / 1.687 = 1/3.
    EXPECT_NEAR(m->Limiter(i).ThresholdOffset, -5.0, 1e-12);
    m->Limiter(i).RunPendingReset();
    EXPECT_NEAR(m->Limiter(i).EffectiveThreshold(), 1.0 / 3.0, 1e-12);
  }
}

TEST(ZDynamicsPluginMB, ModeValue) {
  ZLimiterModeValue mode;
  EXPECT_EQ(mode.GetText(), "Manual");
  EXPECT_TRUE(mode.SetFromTextChecked(ZString("automatic THRESHOLD compensation")));
  EXPECT_EQ(mode.Mode(), 2);
  // An unknown text is accepted and falls back to Manual, while the empty text below is refused.
  EXPECT_TRUE(mode.SetFromTextChecked(ZString("Limiter")));
  EXPECT_EQ(mode.Mode(), 0);
  // Clearing the flag first shows that the refused empty text still marks the value as changed.
  mode.TakeChanged();
  EXPECT_FALSE(mode.SetFromTextChecked(ZString()));
  EXPECT_TRUE(mode.IsChanged());
  EXPECT_EQ(mode.GetNormalizedText(0.0), "Manual");
  EXPECT_EQ(mode.GetNormalizedText(0.5), "Automatic output gain compensation");
  EXPECT_EQ(mode.GetNormalizedText(1.0), "Automatic threshold compensation");
  EXPECT_EQ(mode.ParseNormalized(ZString("Automatic output gain compensation")), 1.0);
  EXPECT_EQ(mode.ParseNormalized(ZString("none")), 0.0);
  const ZControlContentRef item = mode.ItemContent(2);
  EXPECT_EQ(item.GetText(), "Automatic threshold compensation");
  EXPECT_EQ(item->textFlags, 24);

  ZDataNode definition;
  definition.SetAttribute(ZHashedName("value"), ZVariant(ZString("automatic output gain compensation")));
  // A definition that has only a value uses it as the default too. The second load has both keys,
  // and there they are kept apart.
  mode.LoadDefinition(definition);
  EXPECT_EQ(mode.Mode(), 1);
  EXPECT_EQ(mode.DefaultIndex(), 1);
  definition.SetAttribute(ZHashedName("default"), ZVariant(ZString("Automatic threshold compensation")));
  definition.SetAttribute(ZHashedName("value"), ZVariant(ZString("Manual")));
  mode.LoadDefinition(definition);
  EXPECT_EQ(mode.Mode(), 0);
  EXPECT_EQ(mode.DefaultIndex(), 2);
}

TEST(ZDynamicsPluginMB, SlopeAndModeKeys) {
  auto m = MakeLimiter();
  const ZHashedName slopeKey("LimiterSlope"), modeKey("LimiterMode");
  const auto plain = Saved(*m);
  // A slope at its default is left out of the document, while the mode is written even when it is
  // Manual.
  EXPECT_FALSE(plain->HasAttribute(slopeKey));
  EXPECT_EQ(plain->GetAttributeText(modeKey, ZString()), "Manual");

  Jump(m->Slope, 6.0);
  const auto steep = Saved(*m);
  ASSERT_TRUE(steep->HasAttribute(slopeKey));
  EXPECT_DOUBLE_EQ(steep->GetAttribute().GetDouble(), 6.0);

  struct Case {
    const char* stored;  // null: no key
    int32_t before, after;
  };
  // Known names match in any case, and an unknown or empty text gives Manual. Only a missing key
  // keeps the mode the module had, here 1.
  for (const Case& c : {Case{"AUTOMATIC threshold compensation", 0, 2}, Case{"Brickwall", 2, 0}, Case{"", 1, 0},
                        Case{nullptr, 1, 1}}) {
    const auto node = Saved(*m);
    if (c.stored != nullptr)
      node->SetAttribute(modeKey, ZVariant(ZString(c.stored)));
    else
      node->RemoveAttribute(modeKey);
    // The earlier mode differs from the expected one wherever the key is present, so a load that
    // ignored the key would be noticed.
    m->LimiterMode.StoreRaw(c.before);
    m->StoreLocked(ZStoreContext{0, node.get()});
    EXPECT_EQ(m->LimiterMode.Mode(), c.after) << (c.stored != nullptr ? c.stored : "(none)");
  }
}

// Settings through the base's store: slope, mode, the bands' and the post
// stage's parameters and the band count come back in a new instance.
TEST(ZDynamicsPluginMB, StoreRoundTrip) {
  auto m = MakeLimiter();
  Jump(m->Slope, 4.5);
  m->LimiterMode.SetFromTextChecked(ZString("Automatic output gain compensation"));
  Jump(m->Limiter(3).Threshold, -4.0);
  Jump(m->Limiter(5).Release, 0.2);
  Jump(PostStage(*m).OutputGain, -1.5);
  const auto node = Saved(*m);

  auto loaded = MakeLimiter();
  // Starting from two bands means that the count of 6, and the settings of bands 3 and 5, have to
  // come from the document.
  loaded->ResetBands(2, false);
  loaded->StoreLocked(ZStoreContext{0, node.get()});
  EXPECT_EQ(loaded->BandCount, 6);
  EXPECT_DOUBLE_EQ(loaded->Slope.Part().Value(), 4.5);
  EXPECT_EQ(loaded->LimiterMode.Mode(), 1);
  EXPECT_DOUBLE_EQ(loaded->Limiter(3).Threshold.Part().Value(), -4.0);
  EXPECT_DOUBLE_EQ(loaded->Limiter(5).Release.Part().Value(), 0.2);
  EXPECT_DOUBLE_EQ(PostStage(*loaded).OutputGain.Part().Value(), -1.5);
}

// A stored parameter name "Threshold" resolves to the post stage's.
TEST(ZDynamicsPluginMB, OlderThresholdNameResolvesToThePostStage) {
  auto m = MakeLimiter();
  const int32_t row = m->FindParameterByName(ZString("Threshold"), nullptr);
  EXPECT_EQ(row, m->LookupParameterName(ZString("Saturation - Threshold")));
}

// Quiet noise far below every threshold (post stage off): the bands pass
// their signal untouched and the sum is the crossover's own, as with every
// band bypassed.
TEST(ZDynamicsPluginMB, NeutralBandsSumAsTheCrossover) {
  const std::vector<float> noise = Noise(16384, 11, 0.03);
  const std::vector<float> side = Noise(16384, 12, 0.5);
  auto m = MakeLimiter();
  auto reference = MakeLimiter();
  for (ZDynamicsPluginMB* p : {m.get(), reference.get()}) {
    p->MasterEnabled = false;
    for (int32_t i = 0; i < 6; ++i) {
      // The lowest offset is -7.2 dB, so each threshold is at least 12 - 7.2 = 4.8 dB, about 1.74
      // linear, far above both the noise and the side signal.
      Jump(p->Limiter(i).Threshold, 12.0);
      // Without a knee no gain reduction begins below the threshold, which the nearly exact
      // comparison depends on.
      Jump(p->Limiter(i).KneeSize, 0.0);
    }
    p->Setup();
  }
  // The reference still splits and sums the signal, so the crossover's own effect is in both
  // outputs and cancels in the difference.
  mbtest::BypassAllBands(*reference);
  const std::vector<float> out = mbtest::Play(*m, noise, side);
  const std::vector<float> expected = mbtest::Play(*reference, noise, side);
  EXPECT_GT(Rms(out.data(), 16384), 0.01);
  EXPECT_LT(MaxAbsDifference(out.data(), expected.data(), 16384), 1e-6);

  // Output gain compensation scales that sum by 1/D.
  auto compensated = MakeLimiter();
  compensated->MasterEnabled = false;
  for (int32_t i = 0; i < 6; ++i) {
    Jump(compensated->Limiter(i).Threshold, 12.0);
    Jump(compensated->Limiter(i).KneeSize, 0.0);
  }
  // A flat line gives the six bands the same offset, so D can be written as six equal terms.
  Jump(compensated->Slope, 0.0);
  compensated->LimiterMode.SetFromTextChecked(ZString("Automatic output gain compensation"));
  compensated->Setup();
  const std::vector<float> scaled = mbtest::Play(*compensated, noise, side);
  // Each band's threshold is 4.8 dB or 1.738 linear, so D is about 10.43 and the sum comes out at
  // about 0.096 of the reference.
  const double d = 6.0 * std::pow(10.0, (12.0 - 7.2) / 20.0);
  // The first 4096 samples are left out, so the start of the signal does not affect the ratio.
  EXPECT_NEAR(Rms(scaled.data() + 4096, 12288) / Rms(expected.data() + 4096, 12288), 1.0 / d, 1e-4);
}

// Loud audio with the post stage on: the output never exceeds its ceiling,
// which the module reports as its own.
TEST(ZDynamicsPluginMB, OutputStaysBelowThePostStageCeiling) {
  auto m = MakeLimiter();
  Jump(PostStage(*m).OutputGain, -3.0);
  m->Setup();
  const double ceiling = std::pow(10.0, -3.0 / 20.0);
  const std::vector<float> loud = Noise(16384, 13, 4.0);
  const std::vector<float> out = mbtest::Play(*m, loud, loud);
  EXPECT_LE(PeakAbs(out.data(), 16384), ceiling + 1e-6);
  // The lower bound, half of 0.708, keeps a silent or nearly silent output from passing as
  // limited.
  EXPECT_GT(PeakAbs(out.data(), 16384), 0.5 * ceiling);
  EXPECT_NEAR(m->GetOutputCeiling(), ceiling, 1e-6);
  m->MasterEnabled = false;
  // With the post stage off nothing holds a ceiling, and -1 says so, a value no linear level can
  // have.
  EXPECT_EQ(m->GetOutputCeiling(), -1.0);
}

// Blocks with the slope, the mode and every band's look-ahead moving (the
// look-ahead through 0 and back) allocate nothing.
TEST(ZDynamicsPluginMB, MovingBlocksAllocateNothing) {
  auto m = MakeLimiter();
  moduletest::Buffers in(*m, 2, mbtest::kBlock), out(*m, 1, mbtest::kBlock);
  for (int32_t bus = 0; bus < 2; ++bus)
    for (int32_t c = 0; c < 2; ++c) in.Set(c, Noise(mbtest::kBlock, 14 + c, 0.8), bus);
  // One block runs before counting starts, so memory taken by the first block is not counted.
  moduletest::Run(*m, in, out);
  ZAllocationScope scope;
  for (int32_t block = 0; block < 16; ++block) {
    Move(m->Slope, (block % 3) * 4.0 - 4.0);
    // The slope takes -4, 0 and 4 while the mode goes through 0, 1 and 2. The index is stored
    // directly because building a text here could allocate and be counted.
    m->LimiterMode.StoreRaw(block % 3);
    // The look-ahead alternates between 0 and 0.005 every block against the cycle of three above,
    // so 16 blocks cover all six pairings.
    for (int32_t i = 0; i < 6; ++i) Move(m->Limiter(i).Attack, (block % 2) * 0.005);
    moduletest::Run(*m, in, out);
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

}  // namespace dynamics_plugin_mb_test
