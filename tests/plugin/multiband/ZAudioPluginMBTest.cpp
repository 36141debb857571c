// The multiband base's class, standard parameters and bands.
#include "plugin/multiband/ZAudioPluginMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZMultibandTestPlugins.h"
#include "core/ZEvent.h"
#include "core/ZValueText.h"

namespace audio_plugin_mb_test {

namespace {

// Band limits hold the base-10 logarithm of their frequency, so a value of 3.0 comes back as 1000
// Hz.
double Hz(const ZBandLimitParameter& limit) { return std::pow(10.0, limit.Value().Value()); }

// RowNamed gives a negative index for a name that no row carries, which is how the absent rows are
// checked. The input gain shows that a row can be found by a shorter name than the parameter's
// own: its row is "Input" while Name() gives "Input gain".
TEST(ZAudioPluginMB, DefaultFeaturesDefineDryWetAndTheTwoGains) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  EXPECT_GE(plugin.RowNamed("Dry/Wet"), 0);
  EXPECT_GE(plugin.RowNamed("Input"), 0);
  EXPECT_GE(plugin.RowNamed("Output"), 0);
  EXPECT_EQ(ZString(plugin.InputGain.Name()), ZString("Input gain"));
  EXPECT_LT(plugin.RowNamed("Dry"), 0);
  EXPECT_LT(plugin.RowNamed("Temporary gain"), 0);
  EXPECT_LT(plugin.RowNamed("Wet"), 0);
  EXPECT_EQ(plugin.CrossoverMode.Get(), 3);
  EXPECT_EQ(plugin.CrossoverType.GetValueText(), ZString("Analog"));
  // The transient times map their position by n^2 and n^4.
  plugin.CSTransientResolution.SetNormalized(0.5);
  plugin.CSTransientRelease.SetNormalized(0.5);
  // At position 0.5 the resolution is 0.2 * 0.5^2 = 0.05 and the release is 0.5^4 = 0.0625.
  EXPECT_NEAR(plugin.CSTransientResolution.Value().Value(), 0.2 * 0.25, 1e-9);
  EXPECT_NEAR(plugin.CSTransientRelease.Value().Value(), 0.0625, 1e-9);
}

TEST(ZAudioPluginMB, SecondDryWetNamesTheMixesWetAndDryAndStartsDryInAChild) {
  const uint8_t features = ZAudioPluginMB::kDryWet | ZAudioPluginMB::kSecondDryWet;
  ZTestMultiband root(2, false, features);
  PrepareMultiband(root);
  EXPECT_GE(root.RowNamed("Wet"), 0);
  EXPECT_GE(root.RowNamed("Dry"), 0);
  EXPECT_DOUBLE_EQ(root.DryWet2.Value().Value(), 1.0);

  // IsChild is set before Initialize, so the second mix can take the child's starting value of 0.0
  // where a root starts at 1.0.
  ZTestMultiband child(2, false, features);
  child.IsChild = true;
  child.Initialize();
  EXPECT_DOUBLE_EQ(child.DryWet2.Value().Value(), 0.0);
}

TEST(ZAudioPluginMB, ChangingTheCrossoverTypeRebuildsAtOnceAndReportsTheLatency) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  EXPECT_EQ(plugin.GetLatency(), 0);
  plugin.SelectType(kCrossoverLinearPhase);
  // The events queued globally are run before the checks, so whatever the type change left to them
  // is done by then.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(plugin.CurrentCrossoverType, kCrossoverLinearPhase);
  // The figure matches a filter of 2048 taps run with an FFT of 4096: (2048 + 4096) / 2 = 3072
  // samples. The crossover's own latency, the plug-in's latency and the last reported one must all
  // agree on it.
  EXPECT_EQ(plugin.CrossoverLatency, 3072);
  EXPECT_EQ(plugin.GetLatency(), 3072);
  EXPECT_EQ(plugin.ReportedLatency, 3072);
  EXPECT_FALSE(plugin.CrossoverRebuildPending);
}

TEST(ZAudioPluginMB, CrossoverParametersOnlyMarkARebuildForTheNextBlock) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  // A change made from the processing side only raises the flag; the crossover itself stays as it
  // was until ReInitializeCrossover runs, which also lowers the flag.
  plugin.CSSmoothing.SetProcessingNormalized(0.5);
  EXPECT_TRUE(plugin.CrossoverRebuildPending);
  plugin.ReInitializeCrossover(false);
  EXPECT_FALSE(plugin.CrossoverRebuildPending);

  // The level crossover re-applies its slope every block by itself.
  plugin.SelectType(kCrossoverLevel);
  ZGlobalPendingEvents().ExecuteAll();
  // The flag is lowered by hand after the type change, so that the check below sees the effect of
  // the slope alone.
  plugin.CrossoverRebuildPending = false;
  plugin.CrossoverLevelSlope.SetProcessingNormalized(0.9);
  EXPECT_FALSE(plugin.CrossoverRebuildPending);

  // The spectral resolution marks the rebuild even while the level type is selected, and it also
  // starts the countdown to a latency recheck.
  plugin.CSSpectralResolution.SetProcessingNormalized(0.25);
  EXPECT_TRUE(plugin.CrossoverRebuildPending);
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), 12000);
}

// The list starts with the object itself, followed by the master and then the bands by index,
// which makes 1 + 1 + 3 = 5 entries. The master is told apart from the bands by its index of -1.
TEST(ZAudioPluginMB, CollectPluginsAndClearReachEveryChild) {
  ZTestMultiband plugin(3, true);
  PrepareMultiband(plugin);
  std::vector<ZAudioPlugin*> list;
  plugin.CollectPlugins(list);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], &plugin);
  EXPECT_EQ(list[1], &plugin.Master());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list[static_cast<size_t>(i) + 2], &plugin.TestBand(i));
  EXPECT_EQ(plugin.Master().BandIndex, -1);
  EXPECT_EQ(plugin.TestBand(2).BandIndex, 2);

  // Only one band stays in use here, yet Clear has to reach all three, since a band out of use
  // could otherwise keep old audio until it is used again.
  plugin.ResetBands(1, false);
  plugin.Clear();
  EXPECT_EQ(plugin.Master().clears, 1);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(plugin.TestBand(i).clears, 1);
}

// Counts what reaches it from below.
class ZReportingRoot : public ZTestBand {
 public:
  // The base method is not called, so a report ends here and each arrival counts once.
  void ReportToParent(ZAudioPlugin* source, double a, double b, double c) override {
    (void)source, (void)a, (void)b, (void)c;
    ++reports;
  }
  int32_t reports = 0;
};

TEST(ZAudioPluginMB, AChildsReportStopsAtTheMultibandObject) {
  ZReportingRoot root;
  auto plugin = std::make_unique<ZTestMultiband>(2);
  ZTestMultiband& multiband = *plugin;
  root.Initialize();
  root.AttachChild(multiband, false);
  PrepareMultiband(multiband);
  // This report starts at a band, two levels below the root, and must not get past the multiband
  // object between them.
  multiband.TestBand(1).ReportToParent(nullptr, 1.0, 2.0, 3.0);
  EXPECT_EQ(root.reports, 0);
  // The qualified call skips the virtual override and runs the base class's version, which does
  // pass the report up. It proves that the link to the root works, so the zero above comes from
  // the multiband object and not from a missing parent.
  multiband.ZAudioPlugin::ReportToParent(nullptr, 1.0, 2.0, 3.0);
  EXPECT_EQ(root.reports, 1);
  root.Clear();
}

// Six bands are built but three are in use at first. The number of limits between bands is one
// less than the bands in use, so three bands need two limits and five bands need four.
TEST(ZAudioPluginMBBands, DefaultAndResetLimitsFollowTheTable) {
  ZTestMultiband plugin(6);
  PrepareMultiband(plugin);
  EXPECT_EQ(plugin.BandCount, 3);
  EXPECT_NEAR(Hz(*plugin.BandLimits[0]), 200.0, 1e-6);
  EXPECT_NEAR(Hz(*plugin.BandLimits[1]), 2000.0, 1e-6);
  // The loop runs over all six bands, because those out of use must hold neutral gains and open
  // mutes too.
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(plugin.BandGains[static_cast<size_t>(i)]->Value().Value(), 0.0);
    EXPECT_FALSE(plugin.BandMutes[static_cast<size_t>(i)]->IsOn());
  }
  plugin.ResetBands(5, false);
  EXPECT_EQ(plugin.BandCount, 5);
  const double expected[] = {100.0, 500.0, 2000.0, 8000.0};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(Hz(*plugin.BandLimits[i]), expected[i], 1e-6);
}

// Four bands share the three decades from 20 Hz to 20 kHz, so the limits lie 3 / 4 = 0.75 decades
// apart: 20 * 10^0.75 = 112.468 Hz, and each further limit is 5.623 times the one before. With
// fixed bands the limits still exist as objects, but neither they nor the gains and band amounts
// get rows.
TEST(ZAudioPluginMBBands, FixedBandsSpaceTheLimitsEvenlyAndRegisterNoBandRows) {
  ZTestMultiband plugin(4, false, ZAudioPluginMB::kDryWet | ZAudioPluginMB::kFixedBands);
  PrepareMultiband(plugin);
  EXPECT_EQ(plugin.BandCount, 4);
  const double expected[] = {112.468, 632.456, 3556.56};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(Hz(*plugin.BandLimits[i]), expected[i], 0.01);
  EXPECT_LT(plugin.RowNamed("Band gain 1"), 0);
  EXPECT_LT(plugin.RowNamed("Band limit 1"), 0);
  EXPECT_LT(plugin.RowNamed("Band 1 - Amount"), 0);
}

TEST(ZAudioPluginMBBands, ALimitShowsItsFrequencyOrItsLevel) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  ZBandLimitParameter& limit = *plugin.BandLimits[0];
  limit.SetQuietly(3.0);
  // The range starts at log10(20) = 1.30103 and spans three decades, so 1000 Hz lies at (3 -
  // 1.30103) / 3 = 0.5663.
  EXPECT_NEAR(limit.GetNormalized(), 0.5663, 1e-4);
  EXPECT_EQ(limit.GetValueText(), FormatFrequency(1000.0));
  EXPECT_EQ(limit.GetNormalizedText(limit.GetNormalized()), FormatFrequency(1000.0));
  // Zero has no logarithm, so the text for 0 Hz must end at the lowest position instead of an
  // infinite value.
  EXPECT_EQ(limit.ParseNormalized(ZString("0 Hz")), 0.0);
  EXPECT_NEAR(limit.ParseNormalized(FormatFrequency(1000.0)), 0.5663, 1e-3);

  limit.SetValueType(ZBandLimitValueType::kLevel);
  // Switching the value type changes how the position is read, not the position. As a level it
  // stands for its square: 0.5663^2 = 0.3207, which is -9.88 dB.
  const double n = limit.GetNormalized();
  EXPECT_NEAR(20.0 * std::log10(n * n), -9.88, 0.01);
  EXPECT_EQ(limit.GetValueText(), FormatDecibels(n * n));
}

TEST(ZAudioPluginMBBands, HostRowsFollowTheBandOrder) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  // Host-visible rows, named by their short names where they have one.
  const char* order[] = {"Dry/Wet",        "Input",          "Output",         "Crossover type", "Crossover analog mode",
                         "Level slope",    "Level",          "Tone",           "Smoothing",      "Transient release",
                         "Transient resolution", "Spectral resolution", "Band gain 1", "Band gain 3", "Band limit 1",
                         "Band limit 2",   "Band panorama 1", "Band panorama 3", "Band 1 - Amount", "Band 3 - Amount"};
  int32_t previous = -1;
  // Each row has to lie strictly after the one before, so the check also fails for a missing name,
  // whose index is negative. Other rows may lie in between.
  for (const char* name : order) {
    const int32_t row = plugin.RowNamed(name);
    EXPECT_GT(row, previous) << name;
    previous = row;
  }
}

// Of six bands three are in use. An edit of band 2 is copied to bands 1 and 3, while band 4, out
// of use, keeps its 0.5.
TEST(ZAudioPluginMBBands, LinkedEditingSetsTheOtherBandsInUseOnce) {
  ZTestMultiband plugin(6);
  PrepareMultiband(plugin);
  plugin.Link = true;
  const int32_t row = plugin.RowNamed("Band 2 - Amount");
  ASSERT_GE(row, 0);
  // The parameter already holds the new value when the edit is reported; OnParameterEdit then has
  // only the other bands to set.
  plugin.TestBand(1).Amount.SetNormalized(0.8);
  plugin.OnParameterEdit(row, 0.8);
  EXPECT_DOUBLE_EQ(plugin.TestBand(0).Amount.GetNormalized(), 0.8);
  EXPECT_DOUBLE_EQ(plugin.TestBand(2).Amount.GetNormalized(), 0.8);
  EXPECT_DOUBLE_EQ(plugin.TestBand(3).Amount.GetNormalized(), 0.5);
  // The depth counter must be back at zero once the edit has returned.
  EXPECT_EQ(plugin.LinkedEditDepth, 0);

  // The multiband object's own band rows have a letter after "Band ".
  plugin.OnParameterEdit(plugin.RowNamed("Band gain 1"), 0.9);
  EXPECT_DOUBLE_EQ(plugin.BandGains[1]->GetNormalized(), 0.5);
}

// Bands 1 to 3 are in use at first, so the fourth band's amount is inactive until ResetBands
// raises the count to four. The multiband object's own rows do not follow this rule: "Band gain 6"
// is active although band 6 is out of use.
TEST(ZAudioPluginMBBands, ABandProcessorsRowsAreActiveOnlyWhileItsBandIsInUse) {
  ZTestMultiband plugin(6);
  PrepareMultiband(plugin);
  const int32_t fourth = plugin.RowNamed("Band 4 - Amount");
  EXPECT_FALSE(plugin.IsParameterActive(fourth));
  EXPECT_TRUE(plugin.IsParameterActive(plugin.RowNamed("Band 3 - Amount")));
  EXPECT_TRUE(plugin.IsParameterActive(plugin.RowNamed("Band gain 6")));
  plugin.ResetBands(4, false);
  EXPECT_TRUE(plugin.IsParameterActive(fourth));
}

}  // namespace

}  // namespace audio_plugin_mb_test
