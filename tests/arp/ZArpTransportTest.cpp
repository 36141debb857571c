// The arpeggiator's clock against the host's transport: stopped hosts, its
// own tempo, restarts on new notes, position jumps, missing or broken host
// tempos, and the sleeping plug-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/arp/ZArpTestRig.h"

namespace zarp_transport_test {

using namespace zarptest;

constexpr int32_t kStep = 6000;  // "1/16x" at 120 bpm

// Column 0 of the velocity matrix at full level, every other column at
// 0.25: the velocity of a note tells whether it is step 0.
void MarkStepZero(ZArp& arp) {
  uint8_t* v = arp.Bank(1).Velocity;
  std::memset(v, 0, 4 * ZArpBank::kSteps);
  for (int32_t s = 0; s < ZArpBank::kSteps; ++s) v[(s == 0 ? 0 : 3) * ZArpBank::kSteps + s] = 1;
}

std::vector<int64_t> Gaps(const std::vector<Sent>& ons) {
  std::vector<int64_t> gaps;
  for (size_t i = 1; i < ons.size(); ++i) gaps.push_back(ons[i].at - ons[i - 1].at);
  return gaps;
}

// The block holding absolute sample `at`.
void RunUntil(Rig& rig, int64_t at) {
  while (rig.block * kBlock + kBlock <= at) rig.Block();
}

TEST(ZArpTransport, AStoppedHostLeavesTheArpeggioRunningAtItsLastTempo) {
  Rig rig;
  rig.On();
  rig.transport.Tempo = 100.0;  // 7200 samples a step
  rig.Block({NoteOn(60)});
  rig.Blocks(60);
  rig.transport.TransportFlags = 0;
  rig.transport.Tempo = -1.0;  // a stopped host that gives no tempo
  rig.Blocks(120);
  const std::vector<Sent> ons = rig.NoteOns();
  ASSERT_GE(ons.size(), 12u);
  for (int64_t gap : Gaps(ons)) EXPECT_NEAR(static_cast<double>(gap), 7200.0, 1.0);
}

TEST(ZArpTransport, AnOwnTempoRunsWhateverTheHostSays) {
  Rig rig;
  rig.On();
  rig.Arp().Tempo.Part().StoreRaw(140.0);
  rig.Arp().Tempo.CommitValue();
  rig.Block({NoteOn(60)});
  rig.Blocks(100);
  const std::vector<Sent> ons = rig.NoteOns();
  ASSERT_GE(ons.size(), 8u);
  // 48000 x 60 / 140 / 4 = 5142.86 samples a step.
  for (int64_t gap : Gaps(ons)) EXPECT_NEAR(static_cast<double>(gap), 5142.86, 1.0);
}

TEST(ZArpTransport, MissingZeroOrBrokenHostTempoPlaysAt120) {
  struct Case {
    const char* name;
    bool hostTime;
    double tempo;
  };
  const Case cases[] = {{"no host time", false, 0},
                        {"tempo -1", true, -1.0},
                        {"tempo 0", true, 0.0},
                        {"tempo NaN", true, std::numeric_limits<double>::quiet_NaN()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.On();
    rig.hostTime = c.hostTime;
    rig.transport.Tempo = c.tempo;
    rig.Block({NoteOn(60)});
    rig.Blocks(80);
    const std::vector<Sent> ons = rig.NoteOns();
    ASSERT_GE(ons.size(), 6u);
    ASSERT_LE(ons.size(), 8u);
    for (int64_t gap : Gaps(ons)) EXPECT_NEAR(static_cast<double>(gap), kStep, 1.0);
  }
}

// With AutoReset on (the default) a new note restarts the pattern.
TEST(ZArpTransport, ANewNoteRestartsAtTheNextGridStep) {
  Rig rig;
  rig.On();
  MarkStepZero(rig.Arp());
  rig.Block({NoteOn(60)});
  RunUntil(rig, 3 * kStep + 3000);  // half way through step 3
  rig.Block({NoteOn(64, 100, 0, 0)});
  const int64_t pressed = (rig.block - 1) * kBlock;
  RunUntil(rig, 6 * kStep);
  std::vector<Sent> after;
  for (const Sent& s : rig.NoteOns())
    if (s.at >= pressed) after.push_back(s);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[0].at, 4 * kStep + 4);
  EXPECT_EQ(after[0].velocity, 127) << "step 0 again";
  EXPECT_EQ(after[0].note, 60);
  EXPECT_EQ(after[1].note, 64);
}

TEST(ZArpTransport, ANewNoteWithinATenthOfAStepRestartsAtOnce) {
  Rig rig;
  rig.On();
  MarkStepZero(rig.Arp());
  rig.Block({NoteOn(60)});
  RunUntil(rig, 4 * kStep + 200);
  // 24004 played step 4; a press 300 samples later takes that grid step.
  const int64_t blockStart = rig.block * kBlock;
  const int32_t offset = static_cast<int32_t>(4 * kStep + 304 - blockStart);
  rig.Block({NoteOn(64, 100, 0, offset)});
  rig.Blocks(2);
  std::vector<Sent> after;
  for (const Sent& s : rig.NoteOns())
    if (s.at > 4 * kStep + 4) after.push_back(s);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0].at, blockStart + offset) << "at once, with the press";
  EXPECT_EQ(after[0].velocity, 127);
}

TEST(ZArpTransport, UnderShuffleARestartWaitsForAnEvenStep) {
  Rig rig;
  rig.On();
  Rig::SetReal(rig.Arp().Shuffle, 1.0);  // odd steps 2000 samples late
  MarkStepZero(rig.Arp());
  rig.Block({NoteOn(60)});
  RunUntil(rig, 4 * kStep + 3000);  // step 5 (odd) comes next
  rig.Block({NoteOn(64)});
  RunUntil(rig, 8 * kStep);
  std::vector<Sent> after;
  for (const Sent& s : rig.NoteOns())
    if (s.at > 4 * kStep + 4) after.push_back(s);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[0].at, 5 * kStep + 4 + 2000);
  EXPECT_EQ(after[0].velocity, 32) << "the odd step plays on";
  EXPECT_EQ(after[1].at, 6 * kStep + 4);
  EXPECT_EQ(after[1].velocity, 127) << "the restart";
}

TEST(ZArpTransport, WithoutAutoResetAJumpResynchronisesTheStepIndex) {
  for (const bool autoReset : {false, true}) {
    SCOPED_TRACE(autoReset);
    Rig rig;
    rig.On();
    rig.Arp().AutoReset = autoReset ? 1 : 0;
    MarkStepZero(rig.Arp());
    rig.Block({NoteOn(60)});
    RunUntil(rig, 2 * kStep + 3000);  // step 3 is next
    rig.JumpTo(16.0);                 // grid step 64: column 0
    rig.Blocks(14);
    std::vector<Sent> ons = rig.NoteOns();
    ASSERT_GE(ons.size(), 4u);
    EXPECT_EQ(ons[3].velocity, autoReset ? 32 : 127);
  }
}

// A plug-in that sleeps on silent input still sends its steps on time.
TEST(ZArpTransport, TheArpeggioGoesOnWhileThePlugInSleeps) {
  Rig rig;
  rig.On();
  for (auto& channel : rig.in) std::fill(channel.begin(), channel.end(), 0.0f);
  rig.Block({NoteOn(60)});
  rig.Blocks(400);
  ASSERT_TRUE(rig.plugin.Asleep);
  const std::vector<Sent> ons = rig.NoteOns();
  ASSERT_GE(ons.size(), 30u);
  for (size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i].at, 4 + kStep * static_cast<int64_t>(i)) << i;
}

}  // namespace zarp_transport_test
