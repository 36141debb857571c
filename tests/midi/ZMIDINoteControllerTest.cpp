// Note controllers and the note items of MIDI controllers in the test
// plug-in: the pitch mappings (key, linear and logarithmic frequency, with
// shift and pitch bend), the switching and velocity modes, and the notes'
// road to the modulators' triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modulation/ZMIDINoteController.h"
#include "tests/midi/ZMidiTestRig.h"

namespace zmidi_note_controller_test {

using namespace zmiditest;

// The cast is unchecked: the rig must hold at least one note controller, and the entry must really
// be of this type.
ZMIDINoteController& First(Rig& rig) { return static_cast<ZMIDINoteController&>(*rig.plugin.NoteControllerList[0]); }

TEST(ZMIDINoteController, MapNoteFollowsKeyAndFrequency) {
  Rig rig;
  // The mapping is called directly, without a loaded state or messages, so each row sets all the
  // fields it depends on.
  ZMIDINoteController& n = First(rig);
  struct Case {
    const char* what;
    int32_t mode;
    int32_t low, high, shift;
    bool fonr;
    int32_t note;
    bool maps;
    double t;
    double tolerance;
  };
  // The full range 0 to 127 maps 20 Hz to 20 kHz. That is a factor of 1000, so the logarithmic
  // position is log10(f / 20) / 3 and an octave adds log10(2) / 3, about 0.1.
  const double octaveLog = std::log10(2.0) / 3.0;
  // Note 69 is 440 Hz: log10(22) / 3 = 0.44747, or (440 - 20) / 19980 = 0.021021 on the linear
  // scale. A shift of 12 makes it 880 Hz. In key mode note 60 in 48 to 72 gives 12 / 24 = 0.5. A
  // range of one note has no width to divide by and acts as a step: 0 below the note, 1 at it or
  // above.
  const Case cases[] = {
      {"key, middle", ZMIDINoteController::kKey, 48, 72, 0, false, 60, true, 0.5, 1e-12},
      {"key, below without FONR", ZMIDINoteController::kKey, 48, 72, 0, false, 40, false, 0.0, 0.0},
      {"key, below with FONR", ZMIDINoteController::kKey, 48, 72, 0, true, 40, true, 0.0, 1e-12},
      {"logarithmic, full range", ZMIDINoteController::kLogarithmic, 0, 127, 0, false, 69, true, 0.44747, 1e-5},
      {"linear, full range", ZMIDINoteController::kLinear, 0, 127, 0, false, 69, true, 0.021021, 1e-6},
      {"logarithmic, an octave up", ZMIDINoteController::kLogarithmic, 0, 127, 12, false, 69, true,
       0.44747 + octaveLog, 1e-5},
      {"linear, an octave up", ZMIDINoteController::kLinear, 0, 127, 12, false, 69, true, (880.0 - 20.0) / 19980.0,
       1e-9},
      {"one-note range, at it", ZMIDINoteController::kKey, 60, 60, 0, true, 60, true, 1.0, 0.0},
      {"one-note range, below", ZMIDINoteController::kKey, 60, 60, 0, true, 59, true, 0.0, 0.0},
      {"one-note range, linear above", ZMIDINoteController::kLinear, 60, 60, 0, true, 61, true, 1.0, 0.0},
      {"one-note range, logarithmic below", ZMIDINoteController::kLogarithmic, 60, 60, 0, true, 50, true, 0.0, 0.0},
      {"reversed range", ZMIDINoteController::kKey, 80, 20, 0, true, 50, true, 0.5, 1e-12},
      {"own range, logarithmic", ZMIDINoteController::kLogarithmic, 57, 81, 0, false, 69, true, 0.5, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    n.NoteMode = c.mode;
    n.NoteMin = c.low;
    n.NoteMax = c.high;
    n.FONR = c.fonr;
    n.Shift.Value().SetValue(c.shift);
    // A value outside 0 to 1 that no mapping yields, so a rejected note can be seen to leave the
    // result alone.
    double t = -1.0;
    ASSERT_EQ(n.MapNote(c.note, 0.0, t), c.maps);
    if (!c.maps) {
      EXPECT_EQ(t, -1.0) << "result untouched";
      continue;
    }
    // Catches a division by the zero width of the one-note rows in all three modes.
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_NEAR(t, c.t, c.tolerance);
  }
}

TEST(ZMIDINoteController, KeyModeSetsItsTargetFromNoteOns) {
  Rig rig;
  // The third argument holds the note controller's keys. The MIDI controller is bound to Level as
  // well, but no CC 7 is sent, so only the notes move it.
  rig.Load(BindController("Level", "Controller=\"7\"", "ParameterName=\"Level\" Mode=\"Key\" NoteMin=\"48\" NoteMax=\"72\""));
  rig.Block({NoteOn(60, 100)});
  rig.Settle();
  EXPECT_NEAR(rig.plugin.Level.GetNormalized(), 0.5, 1e-9);
  // If note 40 were held at the lower end instead of rejected, Level would go to 0.
  rig.Block({NoteOff(60), NoteOn(40, 100)});
  rig.Settle();
  EXPECT_NEAR(rig.plugin.Level.GetNormalized(), 0.5, 1e-9) << "note 40 is outside the range";
}

TEST(ZMIDINoteController, APitchBendWhileANoteIsHeldMapsThatNoteAgain) {
  Rig rig;
  // Notes 57 and 81 are 220 and 880 Hz, so the held 440 Hz sits at 220 / 660, about 0.33, with
  // room to move both ways.
  rig.Load(BindController("Level", "Controller=\"7\"", "ParameterName=\"Level\" Mode=\"Linear\" NoteMin=\"57\" NoteMax=\"81\""));
  rig.Block({NoteOn(69, 100)});
  rig.Settle();
  const double held = rig.plugin.Level.GetNormalized();
  rig.Block({Bend(16383)});  // about one semitone up
  rig.Settle();
  const double bent = rig.plugin.Level.GetNormalized();
  EXPECT_GT(bent, held + 0.01);
  // The expected level comes from MapNote itself, so this checks that the bend reaches the held
  // note, not the formula. Bend 16383 is (16383 - 8192) / 8192 = 8191 / 8192 of full travel.
  double expected = 0.0;
  ASSERT_TRUE(First(rig).MapNote(69, 8191.0 / 8192.0, expected));
  EXPECT_NEAR(bent, expected, 1e-9);
  // The note-off must come before the bend in the block. With the note still held, the lowest bend
  // would map it again and pull Level down.
  rig.Block({NoteOff(69), Bend(0)});
  rig.Settle();
  EXPECT_NEAR(rig.plugin.Level.GetNormalized(), bent, 1e-9) << "no note held: the bend maps nothing";
}

TEST(ZMIDINoteController, SwitchingAndVelocityModesTable) {
  struct Step {
    bool on;
    int32_t note;
    int32_t velocity;
  };
  struct Case {
    const char* keys;
    std::vector<Step> steps;
    std::vector<double> levels;  // after each step
  };
  // Shared by all rows: 0.2 is the low level, 0.8 the high one and note 60 the one the switching
  // modes answer to.
  const char* range = " Value=\"0.2\" MaxValue=\"0.8\" Note=\"60\"";
  // The octave modes take notes a multiple of 12 away from 60, such as 48, 72 and 84, but not 61.
  // On/Off returns to 0.2 with the note-off, while Switch ignores note-offs and flips on each
  // matching note-on. The rows that expect 0.0 show Level still at its start, untouched by the
  // mode.
  const Case cases[] = {
      {"Mode=\"On/Off\"", {{true, 60, 100}, {false, 60, 0}, {true, 61, 100}}, {0.8, 0.2, 0.2}},
      {"Mode=\"On/Off (all octaves)\"", {{true, 72, 100}, {false, 72, 0}, {true, 61, 100}}, {0.8, 0.2, 0.2}},
      {"Mode=\"Switch\"", {{true, 60, 100}, {false, 60, 0}, {true, 60, 100}, {true, 48, 100}}, {0.8, 0.8, 0.2, 0.2}},
      {"Mode=\"Switch (all octaves)\"", {{true, 48, 100}, {false, 48, 0}, {true, 84, 100}}, {0.8, 0.8, 0.2}},
      {"Mode=\"Velocity\"", {{true, 60, 127}, {false, 60, 0}}, {0.8, 0.2}},
      {"Mode=\"Velocity (on)\"", {{true, 60, 127}, {false, 60, 0}}, {0.8, 0.8}},
      {"Mode=\"Velocity (off)\" NoteMax=\"70\"", {{true, 60, 127}, {false, 60, 0}, {false, 71, 0}}, {0.0, 0.2, 0.2}},
      {"Mode=\"Constant\"", {{true, 60, 127}, {false, 60, 0}}, {0.0, 0.0}},
      {"Mode=\"Length\"", {{true, 60, 127}}, {0.0}},
      {"Mode=\"Note-on velocity\"", {{true, 60, 127}}, {0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Switch remembers its state between notes, so a shared rig would let one row decide the next
    // one's first level.
    Rig rig;
    rig.Load(BindController("Level", "Controller=\"7\"", std::string("ParameterName=\"Level\" ") + c.keys + range));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      rig.Block({s.on ? NoteOn(s.note, s.velocity) : NoteOff(s.note)});
      rig.Settle();
      EXPECT_NEAR(rig.plugin.Level.GetNormalized(), c.levels[i], 1e-9) << "step " << i;
    }
  }
}

TEST(ZMIDINoteController, NoteItemsOfMIDIControllers) {
  struct Case {
    int32_t item;
    std::vector<double> levels;  // after note-on 60 velocity 127, then its note-off (velocity 64)
  };
  // Velocities and note numbers are divided by 127 here, unlike the (v - 1)/126 of control
  // changes: a release velocity of 64 gives 64 / 127, not 0.5. Item 132 falls to 0 on the note-off
  // whatever its velocity.
  const Case cases[] = {
      {130, {1.0, 64.0 / 127.0}},
      {131, {1.0, 1.0}},  // "Special Velocity (on)": note-ons only
      {132, {1.0, 0.0}},
      {133, {60.0 / 127.0, 60.0 / 127.0}},
      {134, {60.0 / 127.0, 60.0 / 127.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Rig rig;
    rig.Load(BindController("Level", "Interpolated=\"0\" Controller=\"" + std::to_string(c.item) + "\""));
    rig.Block({NoteOn(60, 127)});
    EXPECT_NEAR(rig.plugin.Level.GetNormalized(), c.levels[0], 1e-9);
    // Written as raw bytes so that the note-off carries the release velocity 64 which item 130 is
    // expected to follow.
    rig.Block({{0, 0x80, 60, 64}});
    EXPECT_NEAR(rig.plugin.Level.GetNormalized(), c.levels[1], 1e-9);
  }
}

TEST(ZMIDINoteController, EveryNoteReachesTheModulatorsTriggers) {
  Rig rig(32, 1);
  ASSERT_EQ(rig.plugin.ModulatorList.size(), 1u);
  // The modulator's MIDI part is cast unchecked to the test's own type, which counts the triggers.
  auto* trigger = static_cast<ZTestTrigger*>(rig.plugin.ModulatorList[0]->MIDIPart());
  rig.Load(BindController("Level", "Controller=\"131\"", "ParameterName=\"Gain\" Mode=\"Velocity\""));
  // Three note-ons on two channels and at two offsets, with a note-off between them that must not
  // count as a trigger. Both bindings also listen to notes, and neither may use them up.
  rig.Block({NoteOn(60, 100), NoteOn(64, 100, 3), NoteOff(60), NoteOn(67, 90, 0, 200)});
  EXPECT_EQ(trigger->triggers.load(), 3) << "each note-on restarts the modulator";
  EXPECT_EQ(trigger->HeldCount(3, 64), 1) << "the trigger keeps its own tally";
  EXPECT_EQ(trigger->HeldCount(0, 60), 0);
}

TEST(ZMIDINoteController, AnArpeggiatorThatIsOnTakesTheInputNotesAndThePedal) {
  // Each row names the road a note and the pedal should take. Routes stands for the arpeggiator
  // being on, and channel 0 for its "Off" setting.
  struct Case {
    bool routes;
    int32_t channel;
    int32_t arpeggiated;   // notes the arpeggiator was handed, on and off
    int32_t triggered;     // note-ons that reached the modulator
    bool learned;          // the "Special Velocity (on)" controller moved
    bool childPedalDown;   // the modulator saw the pedal down
  };
  const Case cases[] = {
      {false, 0, 0, 1, true, true},  // off: the plug-in's own road only
      {true, 0, 2, 0, false, false},  // on, Channel "Off": the arpeggiator alone
      {true, 3, 2, 1, true, true},    // on, a channel: both roads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.routes) + " / " + std::to_string(c.channel));
    Rig rig(32, 1, true);
    auto* arp = static_cast<ZTestArpeggiator*>(rig.plugin.OwnArpeggiator.get());
    ASSERT_NE(arp, nullptr);
    // Both fields are set before the first block, so the routing is already in force when the
    // pedal and the note arrive.
    arp->routes = c.routes;
    arp->channel = c.channel;
    auto* trigger = static_cast<ZTestTrigger*>(rig.plugin.ModulatorList[0]->MIDIPart());
    rig.Load(BindController("Level", "Controller=\"131\" Interpolated=\"0\""));
    // The pedal comes ahead of the note. Velocity 127 maps to exactly 1.0, which the check of the
    // learned controller below compares against.
    rig.Block({CC(64, 127), NoteOn(60, 127)});
    EXPECT_EQ(arp->part.notes, c.routes ? 1 : 0);
    EXPECT_EQ(trigger->triggers.load(), c.triggered);
    EXPECT_EQ(rig.plugin.Level.GetNormalized() == 1.0, c.learned);
    EXPECT_EQ(trigger->SustainHeld(), c.childPedalDown);
    // The plug-in notes its pedal before any routing, even where the arpeggiator keeps the pedal
    // from the modulator.
    EXPECT_TRUE(rig.plugin.SustainHeld()) << "the plug-in's own pedal is down in every case";
    EXPECT_EQ(arp->part.SustainHeld(), c.routes);
    // The count rises from 1 to 2 when routed: an arpeggiator that got only the note-on would keep
    // the note held.
    rig.Block({NoteOff(60)});
    EXPECT_EQ(arp->part.notes, c.arpeggiated) << "the note-off too";
  }
}

}  // namespace zmidi_note_controller_test
