/*
 * Checks which rows a plug-in's modulators add to its parameter table, and with what names, host
 * flags, version numbers and order. The tests build a ZModulatorTestPlugin from a few options,
 * which fills the table, and then look parameters up by address with FindRowOfParameter. A
 * negative row means the parameter was not registered, and several tests rely on that to prove
 * absence. The link range test also changes a modulator after construction and rebuilds the table,
 * so its row numbers are looked up again afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "modulation/ZLFO.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "plugin/ZHostParameterEntry.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_registration_test {

namespace {

// Gives an empty string for a parameter without a row, so a comparison with "" checks that it is
// not registered, and a comparison with a real name fails cleanly instead of indexing the table
// with a negative row.
std::string RowName(ZModulatorTestPlugin& plugin, ZParameterBase& p) {
  const int32_t row = plugin.FindRowOfParameter(&p);
  return row < 0 ? std::string() : std::string(plugin.Row(row).fullName);
}

TEST(ZLFORegistrationTest, EveryModulatorRegistersUnderItsGroupsHiddenFromTheHost) {
  ZModulatorTestPlugin plugin({.count = 3});
  ZLFO& third = plugin.Modulator(2);
  EXPECT_EQ(RowName(plugin, third.Frequency), "Modulators - Mod 3 - Frequency");
  EXPECT_EQ(RowName(plugin, third.Enabled), "Modulators - Mod 3 - Enabled");
  EXPECT_EQ(RowName(plugin, third.Follower.Attack), "Modulators - Mod 3 - Follower - Attack");
  EXPECT_EQ(RowName(plugin, third.Randomizer.Speed), "Modulators - Mod 3 - Randomizer - Speed");
  EXPECT_EQ(RowName(plugin, third.Pitch.FFTSize), "Modulators - Mod 3 - Pitch - FFT size");
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the name begins with this prefix.
  EXPECT_EQ(RowName(plugin, *third.Envelope.ADSRParameters.Row(0)).rfind("Modulators - Mod 3 - Envelope - ", 0), 0u);
  // Sync.Modify is expected to have no row at all, unlike the other parameters above.
  EXPECT_EQ(RowName(plugin, third.Sync.Modify), "");
  // Every row from the first modulator's on is hidden, Sync's Count too.
  const int32_t first = plugin.FindRowOfParameter(&plugin.Modulator(0).Enabled);
  ASSERT_GE(first, 0);
  int32_t rows = 0;
  // Runs to the end of the table, so a visible row placed after the modulators' rows would fail
  // here as well.
  for (int32_t i = first; i < plugin.TableSize(); ++i) {
    EXPECT_FALSE(plugin.Row(i).parameter->HasHostFlag(ZParameterBase::kHostVisible)) << plugin.Row(i).fullName;
    ++rows;
  }
  // Guards against the loop passing because it saw hardly anything: three modulators must bring
  // more than 180 rows.
  EXPECT_GT(rows, 3 * 60);
  EXPECT_FALSE(third.Sync.Count.HasHostFlag(ZParameterBase::kHostVisible));
}

TEST(ZLFORegistrationTest, VersionNumbersNeverFallBelowTheBase) {
  struct Case {
    int32_t publicCount;
    int32_t sync;
    int32_t attack;
    int32_t enabled;
    int32_t count;
  };
  // With the largest publicCount the parameters keep their own numbers. With 0 a base of 90000
  // applies and the larger number wins: Attack's 5 becomes 90000, while SyncSwitch's 110000 and
  // Count's 100200 are already above it and stay.
  const Case cases[] = {{2147483647, 110000, 5, 0, 100200}, {0, 110000, 90000, 90000, 100200}};
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin({.count = 1, .publicCount = c.publicCount});
    ZLFO& lfo = plugin.Modulator(0);
    EXPECT_EQ(lfo.Sync.SyncSwitch.VersionNumber(), c.sync);
    EXPECT_EQ(lfo.Follower.Attack.VersionNumber(), c.attack);
    EXPECT_EQ(lfo.Enabled.VersionNumber(), c.enabled);
    EXPECT_EQ(lfo.Sync.Count.VersionNumber(), c.count);
    // These two lie above 90000 as well, so they are the same in both cases and need no column in
    // the table.
    EXPECT_EQ(lfo.Pitch.FFTSize.VersionNumber(), 150000);
    EXPECT_EQ(lfo.Envelope.Trigger.VersionNumber(), 140000);
  }
}

TEST(ZLFORegistrationTest, WithoutInputsNothingThatAnalysesAudioIsRegistered) {
  ZModulatorTestPlugin plugin({.inputs = false});
  ZLFO& lfo = plugin.Modulator(0);
  // The casts give the braced list a single element type. The members have different parameter
  // classes, and the loop could not deduce a type from mixed pointers.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&lfo.Follower.Attack), static_cast<ZParameterBase*>(&lfo.SideChain),
                            static_cast<ZParameterBase*>(&lfo.Pitch.FFTSize), static_cast<ZParameterBase*>(&lfo.Envelope.Attack),
                            static_cast<ZParameterBase*>(&lfo.Envelope.ThresholdOn), static_cast<ZParameterBase*>(&lfo.PitchModulation)})
    EXPECT_LT(plugin.FindRowOfParameter(p), 0);
  // The envelope is only partly left out: its Attack and ThresholdOn are gone above, but the
  // parameters listed here keep their rows without inputs.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&lfo.Envelope.LFOModulation), static_cast<ZParameterBase*>(&lfo.Envelope.Trigger),
                            static_cast<ZParameterBase*>(&lfo.Envelope.PhaseShift), static_cast<ZParameterBase*>(&lfo.Envelope.IntervalSize),
                            static_cast<ZParameterBase*>(&lfo.Randomizer.Smoothness)})
    EXPECT_GE(plugin.FindRowOfParameter(p), 0);
}

// A modulator that publishes its link ranges registers all 24 right after
// its Enabled, hidden, under its group, with the releases' version numbers
// (link 1's Value and Range the base, its MaxValue 3, links 2 to 8 71, none
// below the base). Without the table there are no such rows.
TEST(ZLFORegistrationTest, PublishedLinkRangesGetHiddenRowsRightAfterEnabled) {
  struct Case {
    int32_t publicCount;
    int32_t value1, maxValue1, range1, others;
  };
  const Case cases[] = {{2147483647, 0, 3, 0, 71}, {0, 90000, 90000, 90000, 90000}};
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin({.count = 2, .publicCount = c.publicCount});
    ZLFO& lfo = plugin.Modulator(1);
    // Before the rebuild fewer than two rows separate Enabled and Frequency, so the 24 range rows
    // cannot be there yet.
    EXPECT_LT(plugin.FindRowOfParameter(&lfo.Frequency) - plugin.FindRowOfParameter(&lfo.Enabled), 2);
    lfo.ParameterRangesEnabled = true;
    // The constructor has already filled the table, so the flag set above needs a rebuild to take
    // effect. Rows move in the process, which is why Enabled is looked up only after it.
    plugin.RebuildParameters(false);
    ASSERT_NE(lfo.RangeParameters, nullptr);
    ZLinkRangeTable& table = *lfo.RangeParameters;
    const int32_t enabled = plugin.FindRowOfParameter(&lfo.Enabled);
    ASSERT_GE(enabled, 0);
    EXPECT_FALSE(lfo.Enabled.HasHostFlag(ZParameterBase::kHostConstructionBit));
    for (int32_t row = 0; row < ZLinkRangeTable::kRows; ++row)
      for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind) {
        ZLinkRangeParameter& range = table.At(row, kind);
        const int32_t at = plugin.FindRowOfParameter(&range);
        // Rows run link by link, three kinds each. The last one, link 8's Range, has row 7 and
        // kind 2 and so sits at enabled + 1 + 21 + 2 = enabled + 24.
        EXPECT_EQ(at, enabled + 1 + row * 3 + kind) << row << " " << kind;
        EXPECT_FALSE(range.HasHostFlag(ZParameterBase::kHostVisible));
        EXPECT_FALSE(range.HasHostFlag(ZParameterBase::kHostConstructionBit));
        // Kind 0 is Value, 1 is MaxValue and 2 is Range. Only link 1 (row 0) tells them apart;
        // later links share one number.
        const int32_t version = row > 0 ? c.others : kind == 0 ? c.value1 : kind == 1 ? c.maxValue1 : c.range1;
        EXPECT_EQ(range.VersionNumber(), version) << row << " " << kind;
      }
    EXPECT_EQ(RowName(plugin, table.At(0, 0)), "Modulators - Mod 2 - Parameter 1 Value");
    EXPECT_EQ(RowName(plugin, table.At(7, 2)), "Modulators - Mod 2 - Parameter 8 Range");
    // Frequency comes straight after the 24 range rows, so nothing else has slipped in between.
    EXPECT_EQ(plugin.FindRowOfParameter(&lfo.Frequency), enabled + 25);
    // The switch belongs to one modulator: the first one did not set it and still has no table
    // after the rebuild.
    EXPECT_EQ(plugin.Modulator(0).RangeParameters, nullptr);
  }
}

// The envelope generator's set registers itself: its fourteen rows in
// order, one after another, under the modulator's envelope section, and
// the generator carries the registered mark.
TEST(ZLFORegistrationTest, TheEnvelopeGeneratorsSetRegistersItsFourteenRowsInOrder) {
  ZModulatorTestPlugin plugin({.count = 2});
  ZLFO& second = plugin.Modulator(1);
  ZADSRParameters& set = second.Envelope.ADSRParameters;
  EXPECT_EQ(second.Envelope.ADSR.ParametersRegistered, 1);
  EXPECT_TRUE(set.Name() == ZString("Modulators - Mod 2 - Envelope"));
  const int32_t first = plugin.FindRowOfParameter(set.Row(0));
  ASSERT_GE(first, 0);
  // Starting one below the first row lets k = 0 pass the strict comparison. A missing row gives a
  // negative number and fails it, since previous is at least -1.
  int32_t previous = first - 1;
  for (int32_t k = 0; k < ZADSRParameters::kRowCount; ++k) {
    const int32_t row = plugin.FindRowOfParameter(set.Row(k));
    EXPECT_GT(row, previous) << k;  // its modulation's rows may sit between
    previous = row;
    EXPECT_EQ(RowName(plugin, *set.Row(k)).rfind("Modulators - Mod 2 - Envelope - ", 0), 0u) << k;
  }
  // Index 13 is the last of the fourteen, so this pins the end of the set by its full name.
  EXPECT_EQ(RowName(plugin, *set.Row(13)), "Modulators - Mod 2 - Envelope - Tremolo rate");
}

}  // namespace

}  // namespace lfo_registration_test
