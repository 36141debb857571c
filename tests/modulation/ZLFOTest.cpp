#include <gtest/gtest.h>

#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_test {

namespace {

// Four modulators with a public count of 2: numbered in order, the last two
// with the hidden version base (their shape choice too), each trigger part
// one of the plug-in's MIDI receivers in modulator order.
TEST(ZLFOTest, CreationNumbersListsAndVersions) {
  ZModulatorTestPlugin plugin({.count = 4, .publicCount = 2});
  ASSERT_EQ(plugin.ModulatorList.size(), 4u);
  ASSERT_EQ(plugin.ReceiverCount(), 4);
  const int32_t bases[] = {0, 0, 90000, 90000};
  const int32_t shapeBases[] = {5, 5, 90000, 90000};
  for (int32_t i = 0; i < 4; ++i) {
    ZLFO& lfo = plugin.Modulator(i);
    EXPECT_EQ(lfo.ModulatorIndex, i);
    EXPECT_EQ(lfo.ParameterVersionBase, bases[i]) << i;
    EXPECT_EQ(lfo.ShapeVersionBase, shapeBases[i]) << i;
    EXPECT_EQ(plugin.Receiver(i), lfo.MIDIPart()) << i;
    EXPECT_EQ(static_cast<ZMIDITrigger*>(&lfo), plugin.Receiver(i));
    EXPECT_EQ(lfo.Shape.Generator(), &lfo.Signal);
    EXPECT_EQ(lfo.Shape.FeatureBits, 0x02);
  }
  EXPECT_TRUE(plugin.ModulatorsEnabled);
  EXPECT_EQ(plugin.ModulatorsActive.load(), 0);
  // The modulators' rows follow the plug-in's own.
  EXPECT_GT(plugin.FindRowOfParameter(&plugin.Modulator(0).Frequency), plugin.FindRowOfParameter(&plugin.tone));
}

TEST(ZLFOTest, NoModulatorsStillSwitchesThemOn) {
  ZModulatorTestPlugin plugin({.count = 0});
  EXPECT_TRUE(plugin.ModulatorList.empty());
  EXPECT_EQ(plugin.ReceiverCount(), 0);
  EXPECT_TRUE(plugin.ModulatorsEnabled);
  plugin.UpdateModulatorsActive();
  EXPECT_EQ(plugin.ModulatorsActive.load(), 0);
}

TEST(ZLFOTest, StateAfterConstruction) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  EXPECT_EQ(lfo.Mode, kLFOShape);
  EXPECT_EQ(lfo.LFOPhase, 1.0);
  EXPECT_EQ(lfo.Equalizer, nullptr);
  EXPECT_EQ(lfo.FollowerDetectorChanged.load(), 0);
  EXPECT_EQ(lfo.EnvelopeDetectorChanged.load(), 0);
  EXPECT_EQ(lfo.Name().ToU16(), u"MIDI reset - (Re)Trigger");
  EXPECT_FALSE(lfo.Signal.Assignable);
  EXPECT_EQ(lfo.Shape.Block(), nullptr);  // the gate is closed while not assignable
  EXPECT_EQ(lfo.Follower.FollowerMode, 2);
  EXPECT_EQ(lfo.Envelope.ActionOff, 4);
  EXPECT_EQ(lfo.Follower.Threshold.Value().Default(), 0.025);  // definition replaced the built 1
  // The tempo sync counts its notes; its rate is computed once.
  EXPECT_TRUE(lfo.Sync.Has(ZTempoSync::kCountOption));
  EXPECT_GT(lfo.Sync.Rate(), 0.0);
  // Trigger defaults.
  EXPECT_EQ(lfo.ZMIDITrigger::Enabled, 0);
  EXPECT_EQ(lfo.NoteOn, 1);
  EXPECT_EQ(lfo.MaxNote, 127);
  EXPECT_EQ(lfo.SingleShotReset, 1);
}

// Only the detector times mark their detector, each its own.
TEST(ZLFOTest, DetectorListenersMarkTheirOwnFlag) {
  struct Case {
    const char* what;
    ZParameterBase* (*pick)(ZLFO&);
    uint8_t follower, envelope;
  };
  const Case cases[] = {
      {"follower Delay", [](ZLFO& l) -> ZParameterBase* { return &l.Follower.Delay; }, 1, 0},
      {"follower Attack", [](ZLFO& l) -> ZParameterBase* { return &l.Follower.Attack; }, 1, 0},
      {"follower RMS length", [](ZLFO& l) -> ZParameterBase* { return &l.Follower.RMSLength; }, 1, 0},
      {"follower Level min", [](ZLFO& l) -> ZParameterBase* { return &l.Follower.LevelMin; }, 0, 0},
      {"envelope Detector Attack", [](ZLFO& l) -> ZParameterBase* { return &l.Envelope.Attack; }, 0, 1},
      {"envelope Detector Hold", [](ZLFO& l) -> ZParameterBase* { return &l.Envelope.Hold; }, 0, 1},
      {"envelope Threshold on", [](ZLFO& l) -> ZParameterBase* { return &l.Envelope.ThresholdOn; }, 0, 0},
  };
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    c.pick(lfo)->SetProcessingNormalized(0.5);
    EXPECT_EQ(lfo.FollowerDetectorChanged.load(), c.follower) << c.what;
    EXPECT_EQ(lfo.EnvelopeDetectorChanged.load(), c.envelope) << c.what;
  }
}

// ModulatorsActive: an enabled modulator counts only with a link; the block
// preparation keeps the flag current too.
TEST(ZLFOTest, ModulatorsActiveNeedsEnabledAndALink) {
  ZModulatorTestPlugin plugin({.count = 2});
  ZLFO& first = plugin.Modulator(0);
  ZLFO& second = plugin.Modulator(1);
  first.Enabled.SetNormalized(1.0);
  EXPECT_EQ(plugin.ModulatorsActive.load(), 0);  // on, but no link
  plugin.Link(second, plugin.mix);
  plugin.PrepareBlock(32);
  EXPECT_EQ(plugin.ModulatorsActive.load(), 0);  // linked, but off
  second.Enabled.SetNormalized(1.0);              // the listener updates at once
  EXPECT_EQ(plugin.ModulatorsActive.load(), 1);
  second.Links().clear();
  plugin.PrepareBlock(32);
  EXPECT_EQ(plugin.ModulatorsActive.load(), 0);
}

// Redefinition (a reset) drops the links and keeps one pair of Enabled
// listeners.
TEST(ZLFOTest, ResetDropsLinksAndRedefines) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  plugin.Link(lfo, plugin.mix);
  lfo.Mode = kLFOPitch;
  lfo.Frequency.SetNormalized(1.0);
  lfo.ResetToDefaults();
  EXPECT_EQ(lfo.LinkCount(), 0);
  EXPECT_EQ(lfo.Mode, kLFOShape);
  EXPECT_DOUBLE_EQ(lfo.Frequency.Value().Value(), 1.0);
  EXPECT_EQ(lfo.Enabled.OnProcessingValue.ListenerCount(), 1);
}

}  // namespace

}  // namespace lfo_test
