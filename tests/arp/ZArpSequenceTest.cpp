// The arpeggiator's sequencer in a real plug-in object: what its steps
// play, when, and with which velocity and length, measured on the messages
// the plug-in sends to the host (absolute sample positions).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

#include "tests/arp/ZArpTestRig.h"

namespace zarp_sequence_test {

using namespace zarptest;

// The plain case: 120 bpm from beat 0, "1/16x", 8 steps, one octave,
// default matrices, 60 64 67 held from sample 0.
TEST(ZArpSequence, HeldChordPlaysUpOnTheSixteenthGridWithEachNoteEndingOnTime) {
  Rig rig;
  rig.On();
  rig.Block({NoteOn(60), NoteOn(64), NoteOn(67)});
  rig.Blocks(120);  // over 10 steps of 6000 samples
  const std::vector<Sent> ons = rig.NoteOns();
  ASSERT_GE(ons.size(), 9u);
  const int32_t expected[9] = {60, 64, 67, 60, 64, 67, 60, 64, 67};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ons[i].at, 4 + 6000 * static_cast<int64_t>(i));
    EXPECT_EQ(ons[i].note, expected[i]);
    EXPECT_EQ(ons[i].status, 0x90);
    EXPECT_EQ(ons[i].velocity, 127);
  }
  // Each note-off 5998 samples after its note-on, in a later host block.
  for (size_t i = 0; i < 9; ++i) {
    bool found = false;
    for (const Sent& s : rig.sent) {
      if (s.On() || s.note != ons[i].note || s.at <= ons[i].at) continue;
      EXPECT_EQ(s.at, ons[i].at + 5998) << i;
      EXPECT_EQ(s.status, 0x80);
      EXPECT_NE(s.at / kBlock, ons[i].at / kBlock);
      found = true;
      break;
    }
    EXPECT_TRUE(found) << i;
  }
}

// Notes played by one note-matrix row in every step over the held notes.
struct GeneratorCase {
  const char* name;
  int32_t row;
  std::vector<int32_t> held;
  int32_t octaves;
  int32_t sequence;
  std::vector<int32_t> notes;
};

std::vector<int32_t> PlayRow(int32_t row, const std::vector<int32_t>& held, int32_t octaves, int32_t sequence,
                             size_t count, int32_t steps = 8) {
  Rig rig;
  rig.On(8);  // "1/64x": 1500 samples a step
  ZArpBank& bank = rig.Arp().Bank(1);
  std::memset(bank.Notes, 0, sizeof bank.Notes);
  std::memset(bank.Notes + row * ZArpBank::kSteps, 1, ZArpBank::kSteps);
  Rig::SetInt(rig.Arp().Octaves, octaves);
  Rig::SetInt(rig.Arp().SequenceLength, sequence);
  Rig::SetInt(rig.Arp().Steps, steps);
  std::vector<Message> on;
  for (int32_t n : held) on.push_back(NoteOn(n));
  rig.Block(on);
  while (rig.NoteOns().size() < count && rig.block < 2000) rig.Block();
  std::vector<int32_t> notes = rig.NoteOnNumbers();
  notes.resize(count);
  return notes;
}

TEST(ZArpSequence, GeneratorRowsPlayTheirOrderOverHeldNotesAndOctaves) {
  const std::vector<int32_t> chord{60, 64, 67};
  const std::vector<int32_t> four{60, 62, 64, 65};
  const GeneratorCase cases[] = {
      {"up over two octaves", 18, chord, 2, 32, {60, 64, 67, 72, 76, 79, 60, 64}},
      {"up in twos over four", 19, four, 1, 32, {60, 64, 62, 65, 60, 64, 62, 65}},
      {"down over two octaves", 20, chord, 2, 32, {79, 76, 72, 67, 64, 60, 79, 76}},
      {"down in twos over four", 21, four, 1, 32, {65, 62, 64, 60, 65, 62, 64, 60}},
      {"up and down", 22, chord, 1, 32, {60, 64, 67, 64, 60, 64, 67, 64}},
      {"up and down with repeated ends", 23, chord, 1, 32, {60, 64, 67, 67, 64, 60, 60, 64}},
      {"sequence length 8 cuts four notes in three octaves", 18, four, 3, 8,
       {60, 62, 64, 65, 72, 74, 76, 77, 60, 62}},
      {"row 0: lowest held note an octave up", 0, chord, 1, 32, {72, 72}},
      {"row 12: the lowest held note", 12, chord, 1, 32, {60, 60}},
      {"row 5: seven semitones up", 5, chord, 1, 32, {67, 67}},
      {"row 13: the second held note", 13, chord, 1, 32, {64, 64}},
      {"row 15: wraps to the first of three", 15, chord, 1, 32, {60, 60}},
      {"row 16: the second of three", 16, chord, 1, 32, {64, 64}},
      {"chord", 24, chord, 1, 32, {60, 64, 67, 60, 64, 67}},
  };
  for (const GeneratorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlayRow(c.row, c.held, c.octaves, c.sequence, c.notes.size()), c.notes);
  }
}

TEST(ZArpSequence, TheRandomRowDrawsFromTheArpeggiatorsOwnGenerator) {
  const std::vector<int32_t> chord{60, 64, 67};
  const std::vector<int32_t> played = PlayRow(17, chord, 2, 32, 40);
  // Two draws a note: the index, then the probability test (level 4).
  uint64_t state = ZArp::kRandomSeed;
  for (size_t i = 0; i < played.size(); ++i) {
    const uint32_t r = ZArp::NextRandom(state);
    ZArp::NextRandom(state);
    const int32_t index = static_cast<int32_t>(r % 6);
    EXPECT_EQ(played[i], chord[static_cast<size_t>(index % 3)] + 12 * (index / 3)) << i;
  }
}

}  // namespace zarp_sequence_test

namespace zarp_sequence_test {

class StepListener : public ZEventReceiver {
 public:
  void OnStep(ZArpStepPayload*) { ++steps; }
  int32_t steps = 0;
};

// The audio thread only sets a notice; the tick posts it, at most one
// payload waiting however many steps passed.
TEST(ZArpSequence, StepsPostOneNoticeAtATime) {
  Rig rig;
  rig.On();
  StepListener listener;
  rig.Arp().StepEvent.AddListener(&listener, &StepListener::OnStep);
  rig.Arp().PostNotices();
  EXPECT_EQ(rig.Arp().StepEvent.PendingCount(), 0) << "no step yet";
  rig.Block({NoteOn(60)});
  rig.Arp().PostNotices();
  rig.Blocks(30);  // more steps
  rig.Arp().PostNotices();
  EXPECT_EQ(rig.Arp().StepEvent.PendingCount(), 1);
  rig.Arp().StepEvent.ExecutePendingEvent();
  EXPECT_EQ(listener.steps, 1);
  rig.Arp().PostNotices();
  EXPECT_EQ(rig.Arp().StepEvent.PendingCount(), 0) << "no step since";
}

}  // namespace zarp_sequence_test
