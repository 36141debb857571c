#include <gtest/gtest.h>

#include <string>

#include "modulation/ZLFO.h"
#include "plugin/ZHostParameterEntry.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_registration_test {

namespace {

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
  EXPECT_EQ(RowName(plugin, *third.Envelope.ADSRParameters.Row(0)).rfind("Modulators - Mod 3 - Envelope - ", 0), 0u);
  EXPECT_EQ(RowName(plugin, third.Sync.Modify), "");
  // Every row from the first modulator's on is hidden, Sync's Count too.
  const int32_t first = plugin.FindRowOfParameter(&plugin.Modulator(0).Enabled);
  ASSERT_GE(first, 0);
  int32_t rows = 0;
  for (int32_t i = first; i < plugin.TableSize(); ++i) {
    EXPECT_FALSE(plugin.Row(i).parameter->HasHostFlag(ZParameterBase::kHostVisible)) << plugin.Row(i).fullName;
    ++rows;
  }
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
  const Case cases[] = {{2147483647, 110000, 5, 0, 100200}, {0, 110000, 90000, 90000, 100200}};
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin({.count = 1, .publicCount = c.publicCount});
    ZLFO& lfo = plugin.Modulator(0);
    EXPECT_EQ(lfo.Sync.SyncSwitch.VersionNumber(), c.sync);
    EXPECT_EQ(lfo.Follower.Attack.VersionNumber(), c.attack);
    EXPECT_EQ(lfo.Enabled.VersionNumber(), c.enabled);
    EXPECT_EQ(lfo.Sync.Count.VersionNumber(), c.count);
    EXPECT_EQ(lfo.Pitch.FFTSize.VersionNumber(), 150000);
    EXPECT_EQ(lfo.Envelope.Trigger.VersionNumber(), 140000);
  }
}

TEST(ZLFORegistrationTest, WithoutInputsNothingThatAnalysesAudioIsRegistered) {
  ZModulatorTestPlugin plugin({.inputs = false});
  ZLFO& lfo = plugin.Modulator(0);
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&lfo.Follower.Attack), static_cast<ZParameterBase*>(&lfo.SideChain),
                            static_cast<ZParameterBase*>(&lfo.Pitch.FFTSize), static_cast<ZParameterBase*>(&lfo.Envelope.Attack),
                            static_cast<ZParameterBase*>(&lfo.Envelope.ThresholdOn), static_cast<ZParameterBase*>(&lfo.PitchModulation)})
    EXPECT_LT(plugin.FindRowOfParameter(p), 0);
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&lfo.Envelope.LFOModulation), static_cast<ZParameterBase*>(&lfo.Envelope.Trigger),
                            static_cast<ZParameterBase*>(&lfo.Envelope.PhaseShift), static_cast<ZParameterBase*>(&lfo.Envelope.IntervalSize),
                            static_cast<ZParameterBase*>(&lfo.Randomizer.Smoothness)})
    EXPECT_GE(plugin.FindRowOfParameter(p), 0);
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
  int32_t previous = first - 1;
  for (int32_t k = 0; k < ZADSRParameters::kRowCount; ++k) {
    const int32_t row = plugin.FindRowOfParameter(set.Row(k));
    EXPECT_GT(row, previous) << k;  // its modulation's rows may sit between
    previous = row;
    EXPECT_EQ(RowName(plugin, *set.Row(k)).rfind("Modulators - Mod 2 - Envelope - ", 0), 0u) << k;
  }
  EXPECT_EQ(RowName(plugin, *set.Row(13)), "Modulators - Mod 2 - Envelope - Tremolo rate");
}

}  // namespace

}  // namespace lfo_registration_test
