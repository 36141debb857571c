// The step matrices' levels (velocity, octave, length, probability) and the
// shuffle, measured on the first steps the arpeggiator sends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/arp/ZArpTestRig.h"

namespace zarp_levels_test {

using namespace zarptest;

// "1/64x" at 120 bpm: 1500 samples a step.
constexpr int32_t kStep = 1500;

void SetOnly(uint8_t* matrix, int32_t rows, int32_t row) {
  std::memset(matrix, 0, static_cast<size_t>(rows * ZArpBank::kSteps));
  if (row >= 0) std::memset(matrix + row * ZArpBank::kSteps, 1, ZArpBank::kSteps);
}

struct Played {
  int32_t note;
  int32_t velocity;
  int64_t length;
};

// The first note of note 60 held at velocity 100 after the set-up.
Played FirstNote(const std::function<void(ZArp&)>& setup) {
  Rig rig;
  rig.On(8);
  setup(rig.Arp());
  rig.Block({NoteOn(60, 100)});
  rig.Blocks(8);
  Played p{-1, -1, -1};
  for (const Sent& s : rig.sent) {
    if (s.On() && p.note < 0) {
      p = {s.note, s.velocity, 0};
      for (const Sent& e : rig.sent)
        if (!e.On() && e.note == s.note && e.at > s.at) {
          p.length = e.at - s.at;
          break;
        }
    }
  }
  return p;
}

TEST(ZArpLevels, MatrixRowsSetVelocityOctaveAndLength) {
  struct Case {
    const char* name;
    std::function<void(ZArp&)> setup;
    Played expected;
  };
  auto velocity = [](int32_t row) { return [row](ZArp& a) { SetOnly(a.Bank(1).Velocity, 4, row); }; };
  auto length = [](int32_t row) { return [row](ZArp& a) { SetOnly(a.Bank(1).Length, 4, row); }; };
  auto octave = [](int32_t row) { return [row](ZArp& a) { SetOnly(a.Bank(1).Octaves, 5, row); }; };
  const Case cases[] = {
      {"defaults", [](ZArp&) {}, {60, 127, kStep - 2}},
      {"velocity 0.75", velocity(1), {60, 95, kStep - 2}},
      {"velocity 0.5", velocity(2), {60, 64, kStep - 2}},
      {"velocity 0.25", velocity(3), {60, 32, kStep - 2}},
      {"no velocity row", velocity(-1), {60, 0, kStep - 2}},
      {"two octaves up", octave(0), {84, 127, kStep - 2}},
      {"one octave down", octave(3), {48, 127, kStep - 2}},
      {"no octave row: three down", octave(-1), {24, 127, kStep - 2}},
      {"length 0.75", length(1), {60, 127, 1125 - 2}},
      {"length 0.5", length(2), {60, 127, 750 - 2}},
      {"length 0.25", length(3), {60, 127, 375 - 2}},
      {"no length row: one sample", length(-1), {60, 127, 1}},
      {"note length 10% times 8",
       [](ZArp& a) {
         Rig::SetReal(a.NoteLength, 0.1);
         a.NoteLength8 = 1;
       },
       {60, 127, 1200 - 2}},
      {"note length 0.1%: under 4 samples is one", [](ZArp& a) { Rig::SetReal(a.NoteLength, 0.001); }, {60, 127, 1}},
      {"played velocity times the level",
       [](ZArp& a) {
         a.IgnoreVelocity = 0;
         SetOnly(a.Bank(1).Velocity, 4, 1);
       },
       {60, 75, kStep - 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played p = FirstNote(c.setup);
    EXPECT_EQ(p.note, c.expected.note);
    EXPECT_EQ(p.velocity, c.expected.velocity);
    EXPECT_EQ(p.length, c.expected.length);
  }
}

// The arpeggiator's random generator written out on its own: 48 bits,
// multiplier 0x5DEECE66D, increment 11, the upper 32 bits drawn.
uint32_t ReferenceDraw(uint64_t& state) {
  const unsigned __int128 next = static_cast<unsigned __int128>(state) * 25214903917u + 11u;
  state = static_cast<uint64_t>(next % (static_cast<unsigned __int128>(1) << 48));
  return static_cast<uint32_t>(state / 65536u);
}

TEST(ZArpLevels, RandomGeneratorMatchesTheFormulaDrawForDraw) {
  uint64_t ours = ZArp::kRandomSeed;
  uint64_t reference = 235342;
  for (int32_t i = 0; i < 10000; ++i) ASSERT_EQ(ZArp::NextRandom(ours), ReferenceDraw(reference)) << i;
}

// Probability level 0 (no row): one chance in five per note, from the
// arpeggiator's own sequence, so the count is also the reference's.
TEST(ZArpLevels, NoProbabilityRowPlaysOneNoteInFive) {
  Rig rig;
  rig.On(8);
  SetOnly(rig.Arp().Bank(1).Probability, 4, -1);
  rig.Block({NoteOn(60)});
  constexpr int32_t kSteps = 10000;
  const int64_t blocks = int64_t{kSteps} * kStep / kBlock;
  for (int64_t b = 0; b < blocks; ++b) rig.Block();
  const int64_t steps = (rig.block * kBlock - 4) / kStep + 1;
  const double played = static_cast<double>(rig.NoteOns().size());
  const double expected = steps / 5.0;
  const double sigma = std::sqrt(steps * 0.2 * 0.8);
  EXPECT_NEAR(played, expected, 3.0 * sigma);
  // Draw for draw: a note plays when its draw mod 5 is 0.
  uint64_t state = ZArp::kRandomSeed;
  int64_t reference = 0;
  for (int64_t i = 0; i < steps; ++i) reference += ZArp::NextRandom(state) % 5u == 0 ? 1 : 0;
  EXPECT_EQ(static_cast<int64_t>(played), reference);
}

// A note shifted out of 0..127 draws nothing: the chord row's notes after
// it see the same draws as without it.
TEST(ZArpLevels, ANoteOutOfRangeDrawsNoRandomNumber) {
  auto randomAfter = [](std::vector<int32_t> held) {
    Rig rig;
    rig.On(8);
    ZArpBank& bank = rig.Arp().Bank(1);
    SetOnly(bank.Notes, ZArpBank::kNoteRows, 17);
    SetOnly(bank.Octaves, 5, 0);  // +24: 120 goes out of range
    std::vector<Message> on;
    for (int32_t n : held) on.push_back(NoteOn(n));
    rig.Block(on);
    rig.Blocks(60);
    return rig.NoteOnNumbers();
  };
  // Row 17 over {60, 120}: index 1 is out of range after +24. Whatever it
  // drew, the next in-range steps follow the reference with one draw per
  // skipped note (the index) and two per played one.
  const std::vector<int32_t> played = randomAfter({60, 120});
  uint64_t state = ZArp::kRandomSeed;
  size_t k = 0;
  for (int32_t step = 0; step < 20 && k < played.size(); ++step) {
    const uint32_t r = ZArp::NextRandom(state);
    if (r % 2 == 1) continue;  // 144: skipped, no probability draw
    ZArp::NextRandom(state);
    EXPECT_EQ(played[k++], 84) << step;
  }
  EXPECT_GT(k, 3u);
}

// Shuffle delays every odd step by a third (100%) or half (200%) of a step.
TEST(ZArpLevels, ShuffleDelaysOddStepsByAThirdOrAHalf) {
  for (const auto& [shuffle, delay] : {std::pair{1.0, 500}, std::pair{2.0, 750}}) {
    SCOPED_TRACE(shuffle);
    Rig rig;
    rig.On(8);
    Rig::SetReal(rig.Arp().Shuffle, shuffle);
    rig.Block({NoteOn(60)});
    rig.Blocks(30);
    const std::vector<Sent> ons = rig.NoteOns();
    ASSERT_GE(ons.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(ons[i].at, 4 + kStep * static_cast<int64_t>(i) + (i % 2 ? delay : 0)) << i;
  }
}

}  // namespace zarp_levels_test
