// MIDI controllers in the test plug-in: the link modes, inversion, trigger
// and toggle, the interpolated road measured on the audio, the channel rule
// with SingleChannel, the main-controller map, aftertouch and pitch bend,
// and registration of the first 32.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modulation/ZMIDIController.h"
#include "tests/midi/ZMidiTestRig.h"

namespace zmidi_controller_test {

using namespace zmiditest;

// x of a control change's data byte as the decoder gives it: (v - 1)/126.
TEST(ZMIDIController, LinkModesSpreadTheValueAroundTheBase) {
  // Keys holds the extra settings of one binding and data the value sent with CC 7. On the
  // decoder's scale 1, 64 and 127 become x = 0, 0.5 and 1, the two ends and the exact middle of
  // each mapping.
  struct Case {
    const char* keys;
    int32_t data;
    double expected;
  };
  // Mode 0 swings both ways around Value by the distance to the nearer limit: 0.9 leaves 0.1, so
  // 0.8 to 1.0. Mode 1 keeps the full width of Range and moves the centre instead: 0.4 wide ending
  // at 1.0 starts at 0.6. Modes 2 and 3 go only up or only down from Value: 0.2 less 0.5 is cut to
  // 0.0. Mode 4 runs from Value to MaxValue.
  const Case cases[] = {
      {"FullRange=\"0\" Value=\"0.5\"", 1, 0.0},
      {"FullRange=\"0\" Value=\"0.5\"", 64, 0.5},
      {"FullRange=\"0\" Value=\"0.5\"", 127, 1.0},
      {"FullRange=\"0\" Value=\"0.9\"", 1, 0.8},  // the span narrows to +-0.1
      {"FullRange=\"0\" Value=\"0.9\"", 127, 1.0},
      {"FullRange=\"1\" Value=\"0.9\" Range=\"0.4\"", 1, 0.6},  // the centre moves to 0.8
      {"FullRange=\"1\" Value=\"0.9\" Range=\"0.4\"", 127, 1.0},
      {"FullRange=\"2\" Value=\"0.7\" Range=\"0.5\"", 127, 1.0},  // cut to 0.3 upward
      {"FullRange=\"2\" Value=\"0.7\" Range=\"0.5\"", 1, 0.7},
      {"FullRange=\"3\" Value=\"0.2\" Range=\"0.5\"", 127, 0.0},
      {"FullRange=\"3\" Value=\"0.2\" Range=\"0.5\"", 1, 0.2},
      {"", 1, 0.0},  // mode 4, defaults: straight through
      {"", 64, 0.5},
      {"", 127, 1.0},
      {"Invert=\"1\"", 1, 1.0},
      {"Invert=\"1\"", 96, 1.0 - 95.0 / 126.0},
      {"FullRange=\"4\" Value=\"0.2\" MaxValue=\"0.6\"", 127, 0.6},
      {"FullRange=\"9\" Value=\"0.3\"", 127, 0.3},  // an unknown mode holds the base
  };
  // One rig serves all rows, so each load has to replace the binding before it completely. The
  // rows without keys depend on this: with mode 3 and Value 0.2 left over, data 1 would give 0.2
  // instead of 0.0.
  Rig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " / " + std::to_string(c.data));
    rig.Load(BindController("Level", std::string("Controller=\"7\" Interpolated=\"0\" ") + c.keys));
    rig.Block({CC(7, c.data)});
    EXPECT_NEAR(rig.plugin.Level.GetNormalized(), c.expected, 1e-9);
    // Read after a single block and without Settle, so a value still on a ramp would miss the
    // tolerance.
    EXPECT_NEAR(rig.plugin.Level.Processing(), c.expected, 1e-9) << "not interpolated: at once";
  }
}

TEST(ZMIDIController, InterpolatedValuesRampMonotonicallyToTheirTargetOnTheAudio) {
  Rig rig;
  // Interpolated is left out here, so this test also holds the default to a ramp.
  rig.Load(BindController("Gain", "Controller=\"7\""));
  struct Case {
    int32_t data;
    double level;
  };
  // The decoder's 7-bit scale: 64 is (64 - 1)/126 = 0.5.
  for (const Case c : {Case{1, 0.0}, Case{64, 0.5}, Case{127, 1.0}, Case{1, 0.0}}) {
    SCOPED_TRACE(c.data);
    // The level at rest is where the ramp starts. It is taken from the audio, so the direction
    // below fits whatever the round before left behind.
    const float start = rig.Settle();
    // The samples of three blocks are joined in one vector so that the ramp is checked across the
    // block borders too, where a restarted or skipped step would show.
    std::vector<float> heard(rig.Block({CC(7, c.data)}));
    for (int32_t b = 0; b < 2; ++b) {
      const std::vector<float>& more = rig.Block();
      heard.insert(heard.end(), more.begin(), more.end());
    }
    // The sign makes one check serve both ways: on the fall from 1.0 to 0.0 direction is -1, and
    // each downward step times -1 is positive. The small negative limit leaves room for float
    // rounding.
    const double direction = c.level - start;
    for (size_t i = 1; i < heard.size(); ++i)
      ASSERT_GE((heard[i] - heard[i - 1]) * direction, -1e-7) << "monotonic at " << i;
    // The check starts one block after the nominal end of the ramp. The joined samples must be
    // longer than kEditRamp + kBlock, or this loop runs zero times and proves nothing.
    for (size_t i = kEditRamp + kBlock; i < heard.size(); ++i)
      ASSERT_NEAR(heard[i], c.level, 1e-6) << "at the target after the ramp, sample " << i;
    // Halfway along a straight ramp half the distance remains, so a move of more than 0.1 is still
    // more than 0.05 from its target. With a smaller move the test could not tell a ramp from a
    // jump.
    if (std::fabs(direction) > 0.1) {
      EXPECT_GT(std::fabs(heard[kEditRamp / 2] - c.level), 0.05) << "a ramp, not a jump";
    }
  }
}

TEST(ZMIDIController, ATriggerPressesAtItsOffsetAndReleasesItself1024SamplesLater) {
  // Inversion swaps the two levels but must leave the timing alone, so both passes use the same
  // offsets.
  for (const bool invert : {false, true}) {
    SCOPED_TRACE(invert);
    Rig rig;
    rig.Load(BindController("Gain", std::string("Controller=\"20\" Trigger=\"1\"") + (invert ? " Invert=\"1\"" : "")));
    const float released = invert ? 1.0f : 0.0f;
    const float pressed = invert ? 0.0f : 1.0f;
    // This puts the gain at its released level before the press is measured. Had it scheduled
    // anything, a stray change would show in the samples checked below.
    rig.Block({CC(20, 0)});  // a release: nothing scheduled
    ASSERT_FLOAT_EQ(rig.Settle(), released);
    constexpr int32_t kAt = 100;
    // The third argument is the channel and the fourth the sample offset in the block. The release
    // is due at 100 + 1024 = sample 1124, hence the further blocks.
    std::vector<float> heard(rig.Block({CC(20, 127, 2, kAt)}));
    for (int32_t b = 0; b < 3; ++b) {
      const std::vector<float>& more = rig.Block();
      heard.insert(heard.end(), more.begin(), more.end());
    }
    for (int32_t i = 0; i < static_cast<int32_t>(heard.size()); ++i) {
      // The range is half open: sample 100 is the first one pressed and 1123 the last, with 1124
      // back at the released level. The exact comparison allows no ramp at either edge, although
      // the binding does not switch interpolation off.
      const bool down = i >= kAt && i < kAt + ZAudioPlugin::kTriggerReleaseSamples;
      ASSERT_FLOAT_EQ(heard[static_cast<size_t>(i)], down ? pressed : released) << "sample " << i;
    }
  }
}

TEST(ZMIDIController, ATriggerReleaseQueuedAheadDoesNotHoldBackLaterMessages) {
  Rig rig;
  // The two controllers drive different parameters, so the pending release of Level and the later
  // message for Gain can be told apart.
  rig.Load("<MidiTestsettings><Controllers><Controller0 Enabled=\"1\" ParameterName=\"Level\" Controller=\"20\" "
           "Trigger=\"1\"/><Controller1 Enabled=\"1\" ParameterName=\"Gain\" Controller=\"21\" "
           "Interpolated=\"0\"/></Controllers></MidiTestsettings>");
  rig.Settle();
  rig.Block({CC(20, 127)});  // its release waits 1024 samples, past the next block
  // Gain must fall exactly at offset 10. A queue served strictly in order of arrival would stop at
  // the waiting release and leave sample 10 at 1.0.
  const std::vector<float>& next = rig.Block({CC(21, 1, 0, 10)});
  EXPECT_FLOAT_EQ(next[9], 1.0f);
  EXPECT_FLOAT_EQ(next[10], 0.0f) << "the later message is served at its own sample";
  EXPECT_DOUBLE_EQ(rig.plugin.Level.Processing(), 1.0) << "the release is still to come";
  // This third block reaches the point 1024 samples after the press at offset 0, so the release
  // takes effect in it.
  rig.Block();
  EXPECT_DOUBLE_EQ(rig.plugin.Level.Processing(), 0.0);
}

TEST(ZMIDIController, TogglesFlipASwitchOnPressesOnly) {
  struct Case {
    const char* keys;
    std::vector<bool> states;  // after 127, 0, 127
  };
  // With Toggle alone the 0 is ignored and the second 127 flips the switch back off. With Trigger
  // added the 0 ends the on state, so the second 127 switches on again.
  const Case cases[] = {
      {"Toggle=\"1\"", {true, true, false}},
      {"Toggle=\"1\" Trigger=\"1\"", {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A toggle's result depends on the state it finds, so each case needs a fresh rig with the
    // switch off.
    Rig rig;
    rig.Load(BindController("Switch", std::string("Controller=\"80\" ") + c.keys));
    std::vector<bool> seen;
    for (const int32_t data : {127, 0, 127}) {
      rig.Block({CC(80, data)});
      seen.push_back(rig.plugin.Switch.IsOn());
    }
    EXPECT_EQ(seen, c.states);
  }
}

TEST(ZMIDIController, AnyChannelFollowsTheLastNotesChannelUnderSingleChannel) {
  Rig rig;
  // SingleChannel is not given, so the first half of the test runs on its default, which is on.
  rig.Load(BindController("Level", "Controller=\"7\" Interpolated=\"0\""));
  rig.Block({CC(7, 127, 3)});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 1.0) << "any channel before a note";
  // Order in the block matters: the note on channel 5 comes first and already shuts out the
  // control change on channel 3 behind it. If that one counted, data 1 would pull Level to 0.
  rig.Block({NoteOn(60, 100, 5), CC(7, 1, 3)});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 1.0) << "channel 3 no longer counts";
  rig.Block({CC(7, 64, 5)});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 0.5) << "the note's channel does";

  // A controller of its own channel, and SingleChannel off.
  rig.Load("<MidiTestsettings><Controllers SingleChannel=\"0\"><Controller0 Enabled=\"1\" ParameterName=\"Level\" "
           "Controller=\"7\" Interpolated=\"0\" Channel=\"3\"/></Controllers></MidiTestsettings>");
  // The Channel key counts from 1 and the messages from 0, so 3 in the settings matches channel 2
  // here. The second control change would set Level to 0 if channel 5 were let through.
  rig.Block({NoteOn(60, 100, 5), CC(7, 127, 2), CC(7, 1, 5)});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 1.0) << "Channel 3 follows MIDI channel 2 only";
  rig.Load("<MidiTestsettings><Controllers SingleChannel=\"0\"><Controller0 Enabled=\"1\" ParameterName=\"Level\" "
           "Controller=\"7\" Interpolated=\"0\"/></Controllers></MidiTestsettings>");
  // The note on channel 5 would shut out channel 2 under SingleChannel; here the control change
  // still brings Level to 0.5.
  rig.Block({NoteOn(60, 100, 5), CC(7, 64, 2)});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 0.5) << "without SingleChannel any channel counts";
}

TEST(ZMIDIController, MainControllersFollowTheMap) {
  // The binding uses item 137, "Main 3", which names no control change itself. The number it
  // listens to comes from MC3 in the global settings.
  struct Case {
    const char* mainMap;  // global settings keys
    int32_t sent;
    bool moves;
  };
  const Case cases[] = {
      {"", 11, true},  // "Main 3" is CC 11 by default
      {"", 74, false},
      {"MC3=\"74\"", 74, true},
      {"MC3=\"74\"", 11, false},
      {"MC3=\"135\"", 11, false},  // 135 matches nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mainMap) + " / CC " + std::to_string(c.sent));
    Rig rig;
    rig.Load("<MidiTestsettings " + std::string(c.mainMap) +
             "><Controllers><Controller0 Enabled=\"1\" ParameterName=\"Level\" Controller=\"137\" "
             "Interpolated=\"0\"/></Controllers></MidiTestsettings>");
    rig.Block({CC(c.sent, 127)});
    // Data 127 maps to 1.0, so equality with 1.0 means the message was taken. The rows that expect
    // no move rely on Level starting elsewhere.
    EXPECT_EQ(rig.plugin.Level.GetNormalized() == 1.0, c.moves);
  }
}

TEST(ZMIDIController, AftertouchOfBothKindsAndPitchBendReachTheirItems) {
  Rig rig;
  rig.Load(BindController("Level", "Controller=\"128\" Interpolated=\"0\""));
  rig.Block({{0, 0xD0, 101, 0}});  // channel pressure: (101 - 1)/127
  EXPECT_NEAR(rig.plugin.Level.GetNormalized(), 100.0 / 127.0, 1e-9);
  // The pressure is the second data byte, (51 - 1)/127. Reading the note number instead would give
  // 59/127.
  rig.Block({{0, 0xA2, 60, 51}});  // polyphonic aftertouch on channel 2
  EXPECT_NEAR(rig.plugin.Level.GetNormalized(), 50.0 / 127.0, 1e-9);

  rig.Load(BindController("Level", "Controller=\"129\" Interpolated=\"0\""));
  // The tolerance is one step of the 14-bit range, because the centre 8192 is not exactly half of
  // 16383.
  for (const auto& [bend, expected] : {std::pair{8192, 0.5}, std::pair{0, 0.0}, std::pair{16383, 1.0}}) {
    rig.Block({Bend(bend)});
    EXPECT_NEAR(rig.plugin.Level.GetNormalized(), expected, 1.0 / 16384) << bend;
  }
}

TEST(ZMIDIController, MalformedMessagesChangeNothing) {
  Rig rig;
  rig.Load(BindController("Level", "Controller=\"7\" Interpolated=\"0\" Value=\"0.25\" MaxValue=\"0.75\""));
  // Level starts in the middle of its range, 0.25 + 0.5 * 0.5 = 0.5, so an unwanted move in either
  // direction would show.
  rig.Block({CC(7, 64)});
  ASSERT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 0.5);
  // Data bytes above 127 are read as their low seven bits by the decoder;
  // statuses without data and system messages are no channel messages.
  rig.Block({{0, 0xB0, 0, 0}, {0, 0xF8, 7, 127}, {0, 0x07, 127, 0}, {0, 0xFF, 0xFF, 0xFF}});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 0.5);
  // The low seven bits of 0x87 are 7 and those of 0xFF are 127, which maps to MaxValue, the upper
  // bound checked below.
  rig.Block({{0, 0xB0, 0x87, 0xFF}});  // CC 7 with high bits set: value 127
  const double level = rig.plugin.Level.GetNormalized();
  EXPECT_GE(level, 0.0);
  EXPECT_LE(level, 0.75);
}

TEST(ZMIDIController, TheFirst32HaveHiddenHostRowsAndAllOf40FollowMIDI) {
  Rig rig(40);
  ASSERT_EQ(rig.plugin.ControllerList.size(), 40u);
  int32_t rows = 0;
  for (int32_t r = 0; r < rig.plugin.TableSize(); ++r) {
    const std::u16string name = rig.plugin.GetParameterFullName(r).ToU16();
    // The prefix does not match the "MIDI note controllers - " rows, which are looked up by name
    // further down.
    if (name.rfind(u"MIDI controllers - ", 0) != 0) continue;
    ++rows;
    EXPECT_FALSE(rig.plugin.Row(r).parameter->HasHostFlag(ZParameterBase::kHostVisible));
    // The length is tested first because size() - 10 is unsigned and would wrap on a shorter name,
    // making substr throw.
    const bool controller = name.size() > 10 && name.substr(name.size() - 10) == u"Controller";
    EXPECT_EQ(rig.plugin.Row(r).parameter->OrderNumber(), controller ? 121100 : 73);
  }
  // Six rows for each of the first 32 controllers make 192; controllers 33 to 40 add none.
  EXPECT_EQ(rows, 32 * 6);
  EXPECT_GE(rig.plugin.FindParameterIndex(ZString(u"MIDI controllers - 1 Enabled")), 0);
  EXPECT_GE(rig.plugin.FindParameterIndex(ZString(u"MIDI controllers - 32 Controller")), 0);
  EXPECT_GE(rig.plugin.FindParameterIndex(ZString(u"MIDI note controllers - 32 Shift")), 0);
  const int32_t shift = rig.plugin.FindParameterIndex(ZString(u"MIDI note controllers - 1 Shift"));
  ASSERT_GE(shift, 0);
  EXPECT_EQ(rig.plugin.Row(shift).parameter->OrderNumber(), 110000);
  for (int32_t r = 0; r < rig.plugin.TableSize(); ++r)
    EXPECT_EQ(rig.plugin.GetParameterFullName(r).ToU16().find(u"33 "), std::u16string::npos);

  // The setting's index counts from 0, so Controller39 is the fortieth and last one of this rig.
  rig.Load("<MidiTestsettings><Controllers><Controller39 Enabled=\"1\" ParameterName=\"Level\" Controller=\"9\" "
           "Interpolated=\"0\"/></Controllers></MidiTestsettings>");
  rig.Block({CC(9, 127)});
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 1.0) << "controller 40 works without rows";
  EXPECT_TRUE(rig.plugin.ReceivesMIDI);
}

TEST(ZMIDIController, TheItemsCarryTheirGroupWordsAndNames) {
  const char* const* items = ZMIDIControllerItems();
  // The index is the number a binding stores: 0 to 127 are control changes, 128 to 134 the special
  // sources and 135 to 150 the sixteen main controllers. Inserting an item would shift the meaning
  // of stored numbers, which these samples from each group would reveal.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "Global 000 Bank select"}, {1, "Global 001 Modulation wheel"}, {3, "Global 003"},
      {16, "User 016 Knob 1"},       {31, "User 031 Ctrl 10"},           {32, "X 032"},
      {64, "Pedals 064 Sustain"},    {79, "Synth 079 Control 5"},        {90, "Synth 090 Tone 11"},
      {95, "Effects 095 Phaser"},    {119, "Utility 119"},               {124, "Action 124 off"},
      {127, "Action 127 Poly on"},   {128, "Special Aftertouch"},        {134, "Special Note index (on)"},
      {135, "Main 1"},               {150, "Main 16"}};
  for (const auto& [index, text] : cases) EXPECT_STREQ(items[index], text);
}

}  // namespace zmidi_controller_test
