// The controllers in the plug-in's state: which keys are written, what a
// load resets and keeps, the older forms, the ranges a load enforces, and
// DoNotLoadFromPresets, through XML and ZBX documents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modulation/ZMIDIController.h"
#include "modulation/ZMIDINoteController.h"
#include "tests/midi/ZMidiTestRig.h"

namespace zcontroller_store_test {

using namespace zmiditest;
using settingsxml::Form;
using settingsxml::Through;

// The cast is unchecked and so is the index: the caller must ask for a slot the rig's plug-in has.
// The tests here go up to 31.
ZMIDIController& Controller(Rig& rig, size_t i) { return static_cast<ZMIDIController&>(*rig.plugin.ControllerList[i]); }
ZMIDINoteController& NoteController(Rig& rig, size_t i) { return static_cast<ZMIDINoteController&>(*rig.plugin.NoteControllerList[i]); }

// Null when the node has no such child, which the tests use to show that nothing was written.
ZDataNode* Item(ZDataNode& node, const char* name) { return node.FindSubItem(ZString::FromCString(name)); }

// A fresh plug-in has its controllers switched off, but a document without the key switches them
// on. The "0" must therefore be written out, or saving and loading a fresh plug-in would turn them
// on.
TEST(ZControllerStore, AFreshPluginWritesItsSwitchesAndNoControllerNodes) {
  Rig rig;
  const std::unique_ptr<ZDataNode> saved = rig.Save();
  EXPECT_EQ(settingsxml::Text(*saved, "ControllersEnabled"), "0");
  EXPECT_FALSE(settingsxml::Has(*saved, "NoteControllersEnabled"));
  EXPECT_EQ(Item(*saved, "Controllers"), nullptr);
  EXPECT_EQ(Item(*saved, "NoteControllers"), nullptr);
  EXPECT_FALSE(settingsxml::Has(*saved, "DoNotLoadFromPresets"));

  rig.Load("<MidiTestsettings/>");
  EXPECT_TRUE(rig.plugin.ControllersEnabled) << "a document without the key";
  EXPECT_FALSE(rig.plugin.NoteControllersEnabled);
  EXPECT_TRUE(rig.plugin.SingleChannel);
  EXPECT_FALSE(rig.plugin.ControllersDoNotLoadFromPresets);
}

// The product's plug-ins and their modules have none: their documents stay
// as they were before the controllers had switches of their own.
TEST(ZControllerStore, APluginWithoutControllersWritesNoneOfTheirKeys) {
  // A rig made with 0 has an empty controller list, and that alone must keep the keys and both
  // nodes out of the saved document.
  Rig rig(0);
  EXPECT_TRUE(rig.plugin.ControllerList.empty());
  EXPECT_FALSE(rig.plugin.ReceivesMIDI);
  const std::unique_ptr<ZDataNode> saved = rig.Save();
  for (const char* key : {"ControllersEnabled", "NoteControllersEnabled", "DoNotLoadFromPresets", "SingleChannel"})
    EXPECT_FALSE(settingsxml::Has(*saved, key)) << key;
  EXPECT_EQ(Item(*saved, "Controllers"), nullptr);
  EXPECT_EQ(Item(*saved, "NoteControllers"), nullptr);
}

// One rig loads the XML and saves it, the saved document goes through the form under test, and a
// second, fresh rig loads the result. A member lost in writing, in the form or in reading then
// shows in the target, which never saw the first text.
TEST(ZControllerStore, EveryStoredMemberComesBackThroughBothForms) {
  for (const Form form : {Form::kXml, Form::kZbx}) {
    SCOPED_TRACE(form == Form::kXml ? "XML" : "ZBX");
    Rig source;
    source.Load("<MidiTestsettings NoteControllersEnabled=\"1\" ControllersEnabled=\"1\">"
                "<Controllers DoNotLoadFromPresets=\"1\" SingleChannel=\"0\">"
                "<Controller3 Enabled=\"1\" ParameterName=\"Level\" Value=\"0.25\" MaxValue=\"0.75\" Range=\"0.5\" "
                "Invert=\"1\" Channel=\"4\" Controller=\"137\" FullRange=\"2\" Interpolated=\"0\" Trigger=\"1\" "
                "Toggle=\"1\"/><Controller4 ParameterName=\"Gain\"/></Controllers>"
                "<NoteControllers><NoteController1 Enabled=\"1\" ParameterName=\"Gain\" Value=\"0.1\" "
                "MaxValue=\"0.9\" Shift=\"-7\" Mode=\"Switch\" Channel=\"2\" Note=\"50\" NoteMin=\"10\" "
                "NoteMax=\"90\" FONR=\"1\"/></NoteControllers></MidiTestsettings>");
    Rig target;
    // The saved tree and its converted copy are temporaries that live until this statement ends,
    // so the load must be finished with them by then.
    target.LoadNode(*Through(*source.Save(), form));
    EXPECT_TRUE(target.plugin.ControllersEnabled);
    EXPECT_TRUE(target.plugin.NoteControllersEnabled);
    EXPECT_TRUE(target.plugin.ControllersDoNotLoadFromPresets);
    EXPECT_FALSE(target.plugin.SingleChannel);
    const ZMIDIController& c = Controller(target, 3);
    EXPECT_TRUE(c.IsOn());
    EXPECT_EQ(c.ParameterName.ToU16(), u"Level");
    // The document names the parameter and holds no row, so the load has to look the row up from
    // the name.
    EXPECT_EQ(c.TargetIndex, target.plugin.FindRowOfParameter(&target.plugin.Level));
    EXPECT_DOUBLE_EQ(c.Value.Processing(), 0.25);
    EXPECT_DOUBLE_EQ(c.MaxValue.Processing(), 0.75);
    EXPECT_DOUBLE_EQ(c.Range.Processing(), 0.5);
    EXPECT_TRUE(c.Invert.IsOn());
    EXPECT_EQ(c.Channel, 4);
    EXPECT_EQ(c.Item(), 137);
    EXPECT_EQ(c.LinkMode, 2);
    EXPECT_FALSE(c.Interpolated);
    EXPECT_TRUE(c.Trigger);
    EXPECT_TRUE(c.Toggle);
    const ZMIDIController& off = Controller(target, 4);
    EXPECT_FALSE(off.IsOn()) << "a bound controller that is off comes back bound but off";
    EXPECT_EQ(off.ParameterName.ToU16(), u"Gain");
    const ZMIDINoteController& n = NoteController(target, 1);
    EXPECT_TRUE(n.IsOn());
    EXPECT_EQ(n.ParameterName.ToU16(), u"Gain");
    EXPECT_DOUBLE_EQ(n.Value.Processing(), 0.1);
    EXPECT_DOUBLE_EQ(n.MaxValue.Processing(), 0.9);
    EXPECT_EQ(n.Shift.Get(), -7);
    // The document carries the mode as the name "Switch", and the load turns it back into the
    // number.
    EXPECT_EQ(n.NoteMode, ZMIDINoteController::kSwitch);
    EXPECT_EQ(n.Channel, 2);
    EXPECT_EQ(n.Note, 50);
    EXPECT_EQ(n.NoteMin, 10);
    EXPECT_EQ(n.NoteMax, 90);
    EXPECT_TRUE(n.FONR);
    // The neighbours of slots 3 and 4 stay unbound, so an item written or read one slot off would
    // be noticed.
    for (size_t i : {0u, 1u, 2u, 5u}) EXPECT_TRUE(Controller(target, i).ParameterName.IsEmpty()) << i;
  }
}

TEST(ZControllerStore, EdgeCasesOfWritingAndLoading) {
  // Writing: an enabled controller without a target leaves no item; a bound
  // note controller that is off leaves an empty one.
  {
    Rig rig;
    // Set directly on the object, so the slot is on while its name stays empty. No other slot is
    // bound, so the whole Controllers node is left out.
    Controller(rig, 2).Enabled.ValueByte() = 1;
    NoteController(rig, 6).ParameterName = ZString(u"Gain");
    rig.plugin.NoteControllersEnabled = true;
    const std::unique_ptr<ZDataNode> saved = rig.Save();
    EXPECT_EQ(Item(*saved, "Controllers"), nullptr);
    ZDataNode* notes = Item(*saved, "NoteControllers");
    ASSERT_NE(notes, nullptr);
    ZDataNode* empty = Item(*notes, "NoteController6");
    ASSERT_NE(empty, nullptr);
    // Not even the parameter's name is written, which is why the slot loads unbound below. A MIDI
    // controller that is off differs: it keeps its name, as Controller4 does in the test above.
    EXPECT_EQ(empty->Attributes().First(), nullptr);
    Rig back;
    back.LoadNode(*Through(*saved, Form::kZbx));
    EXPECT_TRUE(NoteController(back, 6).ParameterName.IsEmpty()) << "comes back unbound";
  }
  // Loading: the mode by name, the older switch, and what resets.
  struct ModeCase {
    const char* keys;
    int32_t mode;
  };
  // A missing key and an empty one differ: no key at all gives 2, while Mode with an empty or
  // unknown name gives 0. The older Logarithmic key gives 1 for "0" and 2 for "1", and it wins
  // over Mode when both are there, as the last case shows.
  const ModeCase modes[] = {{"Mode=\"logarithmic\"", 2}, {"Logarithmic=\"0\"", 1},     {"Logarithmic=\"1\"", 2},
                            {"", 2},                     {"Mode=\"\"", 0},             {"Mode=\"Sideways\"", 0},
                            {"Mode=\"velocity (OFF)\"", 9}, {"Mode=\"Key\" Logarithmic=\"1\"", 2}};
  for (const ModeCase& c : modes) {
    SCOPED_TRACE(c.keys);
    Rig rig;
    rig.Load(std::string("<MidiTestsettings><NoteControllers><NoteController0 Enabled=\"1\" ParameterName=\"Gain\" ") +
             c.keys + "/></NoteControllers></MidiTestsettings>");
    EXPECT_EQ(NoteController(rig, 0).NoteMode, c.mode);
  }
  {
    Rig rig;
    // Every slot is bound first, so that the load has something to clear.
    for (size_t i = 0; i < 32; ++i) Controller(rig, i).ParameterName = ZString(u"Gain");
    rig.Load("<MidiTestsettings><Controllers><Controller0 ParameterName=\"Level\"/><Controller5 "
             "ParameterName=\"Gain\" Channel=\"9\"/></Controllers></MidiTestsettings>");
    for (size_t i = 0; i < 32; ++i) {
      // A load replaces the whole set: slots the document leaves out lose their binding instead of
      // keeping the old one.
      const bool named = i == 0 || i == 5;
      EXPECT_EQ(Controller(rig, i).ParameterName.IsEmpty(), !named) << i;
    }
    // Slot 5 is named Gain before and after the load, so its name proves nothing. The channel
    // shows that the item was read.
    EXPECT_EQ(Controller(rig, 5).Channel, 9);
    EXPECT_EQ(Controller(rig, 0).TargetIndex, rig.plugin.FindRowOfParameter(&rig.plugin.Level));
  }
}

TEST(ZControllerStore, LoadsKeepEveryMemberInItsRange) {
  struct Case {
    const char* keys;
    int32_t item;
    int32_t channel;
  };
  // Values outside the range go to its nearest end: 200 becomes 150 and -3 becomes 0 for the
  // controller, 40 becomes 16 and -2 becomes 0 for the channel. The member a case does not name
  // shows its value for a missing key, controller 1 or channel 0.
  const Case cases[] = {{"Controller=\"200\"", 150, 0},
                        {"Controller=\"-3\"", 0, 0},
                        {"Channel=\"40\"", 1, 16},
                        {"Channel=\"-2\"", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Rig rig;
    rig.Load(BindController("Level", c.keys));
    EXPECT_EQ(Controller(rig, 0).Item(), c.item);
    EXPECT_EQ(Controller(rig, 0).Channel, c.channel);
    // No expectation follows: the case passes by getting through the block with the controller at
    // either end of its range, 0 or 150, among others.
    rig.Block({CC(7, 127), {0, 0xD0, 100, 0}, Bend(100)});  // nothing reads outside the map
  }
  Rig rig;
  // NoteMin is above NoteMax on purpose. The test does not ask how the load orders them, only that
  // mapping a note still gives a usable value.
  rig.Load(BindController("Level", "Controller=\"1\"",
                          "ParameterName=\"Level\" Mode=\"Key\" NoteMin=\"80\" NoteMax=\"20\" Note=\"300\" Channel=\"99\""));
  // This refers to the same object that the loop changes through NoteController, so MapNote sees
  // each new mode and FONR.
  const ZMIDINoteController& n = NoteController(rig, 0);
  EXPECT_EQ(n.Note, 127);
  EXPECT_EQ(n.Channel, 16);
  for (const int32_t mode : {ZMIDINoteController::kKey, ZMIDINoteController::kLinear, ZMIDINoteController::kLogarithmic}) {
    NoteController(rig, 0).NoteMode = mode;
    NoteController(rig, 0).FONR = true;
    // Both limits, a note between them and the two ends of the MIDI note range.
    for (const int32_t note : {0, 20, 50, 80, 127}) {
      // Starts outside 0 to 1, so a MapNote that returned true without setting it would fail the
      // check.
      double t = -1.0;
      ASSERT_TRUE(n.MapNote(note, 0.0, t));
      EXPECT_TRUE(std::isfinite(t) && t >= 0.0 && t <= 1.0) << mode << " / " << note << ": " << t;
    }
  }
}

TEST(ZControllerStore, DoNotLoadFromPresetsKeepsTheMIDIControllersAcrossPresetsOnly) {
  // Differs from the first document in each value compared below: the switch is 0, the parameter
  // Gain and the controller 9, against a switch left on, Level and 7. Each check can thus tell
  // which document won.
  const std::string preset =
      "<MidiTestsettings ControllersEnabled=\"0\" NoteControllersEnabled=\"1\"><Controllers><Controller0 "
      "Enabled=\"1\" ParameterName=\"Gain\" Controller=\"9\"/></Controllers><NoteControllers><NoteController0 "
      "Enabled=\"1\" ParameterName=\"Gain\"/></NoteControllers></MidiTestsettings>";
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    Rig rig;
    rig.Load(std::string("<MidiTestsettings><Controllers DoNotLoadFromPresets=\"") + (keep ? "1" : "0") +
             "\"><Controller0 Enabled=\"1\" ParameterName=\"Level\" Controller=\"7\"/></Controllers></MidiTestsettings>");
    ASSERT_EQ(rig.plugin.ControllersDoNotLoadFromPresets, keep);
    std::unique_ptr<ZDataNode> asPreset = Through(*settingsxml::FromXml(preset), Form::kZbx);
    // The flag alone makes this a preset for the load. The same content goes in again below
    // without it, as the plug-in's state.
    asPreset->SetFlags(ZDataNode::kPresetFlag);
    rig.LoadNode(*asPreset);
    // The first document lacks this key, which loads as on, and the preset says 0. It stays on
    // only where the preset's MIDI controllers are refused.
    EXPECT_EQ(rig.plugin.ControllersEnabled, keep);
    EXPECT_EQ(Controller(rig, 0).ParameterName.ToU16(), keep ? u"Level" : u"Gain");
    EXPECT_EQ(Controller(rig, 0).Item(), keep ? 7 : 9);
    // The preset does not carry the switch, and loading it must not clear one that is set.
    EXPECT_EQ(rig.plugin.ControllersDoNotLoadFromPresets, keep);
    // The cast gives both arms of the conditional one pointer type, the parameters' base.
    EXPECT_EQ(Controller(rig, 0).TargetIndex, rig.plugin.FindRowOfParameter(keep ? static_cast<ZParameterBase*>(&rig.plugin.Level) : &rig.plugin.Gain));
    EXPECT_TRUE(rig.plugin.NoteControllersEnabled) << "the note controllers load from a preset";
    EXPECT_EQ(NoteController(rig, 0).ParameterName.ToU16(), u"Gain");

    // The same content as a state chunk changes both.
    rig.LoadNode(*Through(*settingsxml::FromXml(preset), Form::kZbx));
    // Where keep is true the switch is still set as this load begins, yet it does not hold the
    // state back. The state lacks the key, so the switch itself ends up cleared.
    EXPECT_FALSE(rig.plugin.ControllersEnabled);
    EXPECT_EQ(Controller(rig, 0).ParameterName.ToU16(), u"Gain");
    EXPECT_FALSE(rig.plugin.ControllersDoNotLoadFromPresets);
  }
  // The switch's earlier place, on the plug-in's own node, still loads.
  Rig rig;
  rig.LoadNode(*Through(*settingsxml::FromXml("<MidiTestsettings DoNotLoadFromPresets=\"1\"/>"), Form::kZbx));
  EXPECT_TRUE(rig.plugin.ControllersDoNotLoadFromPresets);
  // No controller is bound, so the Controllers node is there for the switch alone. A single
  // attribute also means that SingleChannel, on here, is not written beside it.
  EXPECT_EQ(Item(*rig.Save(), "Controllers")->Attributes().Count(), 1) << "written in its own place";
}

}  // namespace zcontroller_store_test
