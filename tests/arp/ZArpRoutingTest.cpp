// Which notes reach the arpeggiator and the plug-in, Hold, the sustain
// pedal, bank switches, and the note-offs a reset or a switch-off would
// leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/arp/ZArpTestRig.h"

namespace zarp_routing_test {

using namespace zarptest;

constexpr int32_t kStep = 6000;

TEST(ZArpRouting, ChannelOffKeepsInputNotesFromThePlugInAndChannel3PassesThem) {
  for (const int32_t channel : {0, 3}) {
    SCOPED_TRACE(channel);
    Rig rig;
    rig.On();
    Rig::SetInt(rig.Arp().Channel, channel);
    rig.Block({NoteOn(62, 100, 0)});
    // The arpeggio's note 62 sounds from sample 4 on its own channel.
    const int32_t out = channel == 0 ? 0 : channel - 1;
    ASSERT_FALSE(rig.sent.empty());
    for (const Sent& s : rig.sent) EXPECT_EQ(s.Channel(), out);
    EXPECT_EQ(rig.plugin.HeldCount(out, 62), 1) << "the arpeggio's note";
    if (channel == 3) {
      EXPECT_EQ(rig.plugin.HeldCount(0, 62), 1) << "the input note passes too";
    }
    EXPECT_EQ(rig.plugin.HeldTotal(), channel == 0 ? 1 : 2);
    EXPECT_EQ(rig.Arp().HeldCount(0, 62), 1);
  }
}

TEST(ZArpRouting, WithTheArpeggiatorOffNotesTakeThePlugInsRoadOnly) {
  Rig rig;
  rig.Block({NoteOn(62)});
  rig.Blocks(30);
  EXPECT_TRUE(rig.sent.empty());
  EXPECT_EQ(rig.plugin.HeldCount(0, 62), 1);
  EXPECT_EQ(rig.Arp().HeldTotal(), 0);
}

TEST(ZArpRouting, HoldTogglesKeysOnNoteOnsAndIgnoresReleases) {
  Rig rig;
  rig.On(8);
  rig.Arp().Hold.SetNormalized(1.0);
  rig.Block({NoteOn(60), NoteOn(64), NoteOff(60), NoteOff(64)});
  rig.Blocks(17);
  EXPECT_EQ(rig.NoteOnNumbers(), (std::vector<int32_t>{60, 64, 60, 64, 60, 64, 60}));
  rig.sent.clear();
  rig.Block({NoteOn(60)});  // the second press removes it
  rig.Blocks(17);
  for (int32_t n : rig.NoteOnNumbers()) EXPECT_EQ(n, 64);
  EXPECT_GE(rig.NoteOns().size(), 5u);
}

TEST(ZArpRouting, TheSustainPedalHoldsReleasedKeysForTheArpeggioOnly) {
  Rig rig;
  rig.On(8);
  rig.Block({NoteOn(60), CC(64, 127), NoteOff(60, 0, 100)});
  rig.Blocks(17);
  const size_t held = rig.NoteOns().size();
  EXPECT_GE(held, 6u) << "the pedal keeps 60 in the arpeggio";
  rig.Block({CC(64, 0)});
  rig.Blocks(17);
  EXPECT_LE(rig.NoteOns().size(), held + 1) << "the release lets it go";
  EXPECT_TRUE(rig.EveryNoteEnds());
}

TEST(ZArpRouting, BankSwitchesChangeThePatternAtTheNextStep) {
  Rig rig;
  rig.On();
  rig.Block({NoteOn(60), NoteOn(64)});
  // Bank 2 plays the chord (row 24) in every step.
  Rig::SetInt(rig.Arp().BankNumber, 2);
  rig.Block();
  ZArpBank& two = rig.Arp().Bank(2);
  std::memset(two.Notes, 0, sizeof two.Notes);
  std::memset(two.Notes + 24 * ZArpBank::kSteps, 1, ZArpBank::kSteps);
  while (rig.block * kBlock < kStep + kStep / 2) rig.Block();
  Rig::SetInt(rig.Arp().BankNumber, 5);  // never selected: the defaults
  while (rig.block * kBlock < 3 * kStep + kStep / 2) rig.Block();
  // Step 0 from bank 1 (60), step 1 from bank 2 (both), steps 2 and 3 up.
  EXPECT_EQ(rig.NoteOnNumbers(), (std::vector<int32_t>{60, 60, 64, 64, 60}));
  EXPECT_EQ(rig.NoteOns()[1].at, kStep + 4);
  EXPECT_TRUE(rig.Arp().Bank(5).IsDefaultNoteMatrix());
}

// A reset would drop the pending note-offs and switching the arpeggiator
// off would freeze them, leaving the host's notes on: they go to the
// host's output at the start of the next sub-block instead.
TEST(ZArpRouting, ResetAndSwitchOffLeaveNoNoteOnWithoutItsNoteOff) {
  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset" : "switched off");
    Rig rig;
    rig.On();
    rig.Block({NoteOn(60), NoteOn(64), NoteOn(67)});
    rig.Blocks(2);  // 60 sounds; its note-off waits
    ASSERT_EQ(rig.Arp().PendingCount(), 1);
    if (reset) {
      rig.plugin.Setup();
    } else {
      rig.Arp().Enabled.SetNormalized(0.0);
    }
    const int64_t next = rig.block * kBlock;
    rig.Block();
    EXPECT_EQ(rig.Arp().PendingCount(), 0);
    ASSERT_FALSE(rig.sent.empty());
    EXPECT_EQ(rig.sent.back().at, next);
    EXPECT_FALSE(rig.sent.back().On());
    EXPECT_TRUE(rig.EveryNoteEnds());
    rig.Blocks(20);
    EXPECT_TRUE(rig.EveryNoteEnds());
  }
}

}  // namespace zarp_routing_test

namespace zarp_routing_test {

// Modulators that ask for it restart their phase at every step 0: the
// arpeggiator calls them in each sub-block that starts at or waits for
// step 0, and not in the others.
TEST(ZArpRouting, ModulatorsAreRestartedOnlyAroundStepZero) {
  auto restartsOver = [](int32_t steps) {
    Rig rig;
    rig.On(8);
    Rig::SetInt(rig.Arp().Steps, steps);
    rig.Block({NoteOn(60)});
    const int32_t before = rig.plugin.Restarts();
    rig.Blocks(93);  // 32 steps of 1500 samples
    return rig.plugin.Restarts() - before;
  };
  const int32_t every = restartsOver(1);
  const int32_t fourth = restartsOver(4);
  const int32_t once = restartsOver(32);
  EXPECT_GE(every, 93);
  EXPECT_GT(fourth, 0);
  EXPECT_LT(fourth, every);
  EXPECT_LT(once, fourth);
}

}  // namespace zarp_routing_test
