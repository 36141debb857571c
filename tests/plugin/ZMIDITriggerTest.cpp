/*
 * Feeds raw MIDI bytes through a ZMIDIProcessor to a ZMIDITrigger and checks when it fires, then
 * checks that its settings survive a trip through XML. A Rig registers a counting subclass as
 * receiver, and Send returns how often Trigger ran for that one message, so the expectations read
 * as 0 or 1. Held notes carry over between Send calls on the same Rig, so the order of messages
 * within a test matters. The settings tests use the one Store method for both directions, chosen
 * by the Writing or Reading wrapper.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugin/ZMIDIProcessor.h"
#include "plugin/ZMIDITrigger.h"
#include "settings/ZSettingsNode.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace midi_trigger_test {

namespace {

using namespace settingsxml;

class CountingTrigger : public ZMIDITrigger {
 public:
  void Trigger() override { ++count; }
  int32_t count = 0;
};

// The trigger as a receiver of a plug-in's processor, as a modulator has it.
struct Rig {
  Rig() {
    // Enabled is off by default, so without this line the rig would count nothing.
    trigger.Enabled = 1;
    processor.AddReceiver(&trigger);
  }
  int32_t Send(uint8_t status, uint8_t data1, uint8_t data2) {
    // Counting from here makes the result belong to this message alone, whatever earlier sends
    // did.
    const int32_t before = trigger.count;
    const uint8_t message[4] = {status, data1, data2, 0};
    processor.ProcessMIDIEvent(0, message);
    return trigger.count - before;
  }
  ZMIDIProcessor processor;
  CountingTrigger trigger;
};

TEST(ZMIDITriggerTest, Defaults) {
  ZMIDITrigger t;
  EXPECT_EQ(t.Name(), ZString("MIDI reset - (Re)Trigger"));
  EXPECT_FALSE(t.Enabled);
  EXPECT_TRUE(t.NoteOn);
  EXPECT_EQ(t.MaxNote, 127);
  EXPECT_EQ(t.MaxVelocity, 1.0);
  EXPECT_EQ(t.GetSingleShotEnd(), 1.0);
  // Without the reset the end lies one step of 1/8192 below 1, at about 0.99988.
  t.SingleShotReset = 0;
  EXPECT_EQ(t.GetSingleShotEnd(), 1.0 - 1.0 / 8192);
}

TEST(ZMIDITriggerTest, DisabledTriggerNeverFires) {
  Rig r;
  r.trigger.Enabled = 0;
  EXPECT_EQ(r.Send(0x90, 60, 100), 0);
}

TEST(ZMIDITriggerTest, DefaultsFireOnEveryNoteOnOnly) {
  Rig r;
  EXPECT_EQ(r.Send(0x90, 0, 1), 1);
  // The low nibble of the status byte is the channel index, so 0x9F is a note-on on the last of
  // the 16 channels.
  EXPECT_EQ(r.Send(0x9F, 127, 127), 1);
  EXPECT_EQ(r.Send(0x95, 64, 30), 1);
  EXPECT_EQ(r.Send(0x80, 0, 0), 0);
  // In MIDI a note-on with velocity 0 means note-off, so it must not count as a note-on.
  EXPECT_EQ(r.Send(0x9F, 127, 0), 0);
  EXPECT_EQ(r.Send(0xB0, 1, 100), 0);
  EXPECT_EQ(r.Send(0xA0, 64, 100), 0);
}

TEST(ZMIDITriggerTest, FirstNoteOnly) {
  Rig r;
  r.trigger.NoteOnOnlyFirst = 1;
  EXPECT_EQ(r.Send(0x90, 60, 100), 1);
  EXPECT_EQ(r.Send(0x90, 64, 100), 0);
  // Another channel counts on its own.
  EXPECT_EQ(r.Send(0x91, 64, 100), 1);
  // Both notes of channel index 0 must be up before the next one is a first note again; the note
  // still held on index 1 does not matter.
  r.Send(0x80, 60, 0);
  r.Send(0x80, 64, 0);
  EXPECT_EQ(r.Send(0x90, 64, 100), 1);
}

TEST(ZMIDITriggerTest, LastNoteOnly) {
  Rig r;
  r.trigger.NoteOn = 0;
  r.trigger.NoteOff = 1;
  r.trigger.NoteOffOnlyLast = 1;
  EXPECT_EQ(r.Send(0x90, 60, 100), 0);
  r.Send(0x90, 64, 100);
  // Note 64 is still down here, so 60 is not the last one released.
  EXPECT_EQ(r.Send(0x80, 60, 0), 0);
  EXPECT_EQ(r.Send(0x80, 64, 0), 1);
  // Without the option every note-off fires.
  r.trigger.NoteOffOnlyLast = 0;
  r.Send(0x90, 60, 100);
  r.Send(0x90, 64, 100);
  EXPECT_EQ(r.Send(0x80, 60, 0), 1);
}

TEST(ZMIDITriggerTest, ChannelNoteAndVelocityWindows) {
  struct Case {
    const char* name;
    // The channel setting counts from 1 while the status nibble counts from 0: 2 accepts 0x91 and
    // 16 accepts 0x9F.
    int32_t channel, minNote, maxNote;
    // Velocities are compared as fractions of 127, ends included: 64/127 is 0.504 and passes 0.5,
    // 63/127 is 0.496 and fails.
    double minVelocity, maxVelocity;
    uint8_t status, note, velocity;
    bool fires;
  };
  const Case cases[] = {
      {"channel 2 takes index 1", 2, 0, 127, 0, 1, 0x91, 60, 100, true},
      {"channel 2 refuses index 2", 2, 0, 127, 0, 1, 0x92, 60, 100, false},
      {"channel 2 refuses index 0", 2, 0, 127, 0, 1, 0x90, 60, 100, false},
      {"channel 16", 16, 0, 127, 0, 1, 0x9F, 60, 100, true},
      {"lowest note is inside", 0, 48, 72, 0, 1, 0x90, 48, 100, true},
      {"highest note is inside", 0, 48, 72, 0, 1, 0x90, 72, 100, true},
      {"below the window", 0, 48, 72, 0, 1, 0x90, 47, 100, false},
      {"above the window", 0, 48, 72, 0, 1, 0x90, 73, 100, false},
      {"velocity 64 passes 0.5", 0, 0, 127, 0.5, 1, 0x90, 60, 64, true},
      {"velocity 63 fails 0.5", 0, 0, 127, 0.5, 1, 0x90, 60, 63, false},
      {"upper end is inside", 0, 0, 127, 0, 100 / 127.0, 0x90, 60, 100, true},
      {"above the upper end", 0, 0, 127, 0, 100 / 127.0, 0x90, 60, 101, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.trigger.Channel = c.channel;
    r.trigger.MinNote = c.minNote;
    r.trigger.MaxNote = c.maxNote;
    r.trigger.MinVelocity = c.minVelocity;
    r.trigger.MaxVelocity = c.maxVelocity;
    EXPECT_EQ(r.Send(c.status, c.note, c.velocity), c.fires ? 1 : 0) << c.name;
  }
}

TEST(ZMIDITriggerTest, DefaultSettingsWriteNoAttributes) {
  ZDataNode root(ZString("LFO"));
  ZDataNode* item = root.ProvideSubItem(ZString("MIDIReset"));
  ZMIDITrigger t;
  t.Store(Writing(*item));
  // A value equal to its default is not written, so an untouched trigger leaves the item bare.
  EXPECT_EQ(item->Attributes().Count(), 0);
}

TEST(ZMIDITriggerTest, SettingsRoundTripThroughXml) {
  ZDataNode root(ZString("LFO"));
  ZMIDITrigger t;
  // Defaults are left out of the XML, so a field left at its default would come back right even if
  // it were never stored.
  t.Enabled = 1;
  t.NoteOn = 0;
  t.NoteOnOnlyFirst = 1;
  t.NoteOff = 1;
  t.NoteOffOnlyLast = 1;
  t.MinVelocity = 0.25;
  t.MaxVelocity = 0.75;
  t.Channel = 3;
  t.MinNote = 12;
  t.MaxNote = 100;
  t.Phase = 0.125;
  t.SingleShot = 1;
  t.SingleShotReset = 0;
  t.Store(Writing(*root.ProvideSubItem(ZString("MIDIReset"))));
  const std::string xml = ToXml(root);

  auto loaded = FromXml(xml);
  ASSERT_TRUE(loaded->HasSubItem(ZString("MIDIReset")));
  ZMIDITrigger back;
  back.Store(Reading(*loaded->GetSubItem()));
  EXPECT_EQ(back.Enabled, 1);
  EXPECT_EQ(back.NoteOn, 0);
  EXPECT_EQ(back.NoteOnOnlyFirst, 1);
  EXPECT_EQ(back.NoteOff, 1);
  EXPECT_EQ(back.NoteOffOnlyLast, 1);
  EXPECT_EQ(back.MinVelocity, 0.25);
  EXPECT_EQ(back.MaxVelocity, 0.75);
  EXPECT_EQ(back.Channel, 3);
  EXPECT_EQ(back.MinNote, 12);
  EXPECT_EQ(back.MaxNote, 100);
  EXPECT_EQ(back.Phase, 0.125);
  EXPECT_EQ(back.SingleShot, 1);
  EXPECT_EQ(back.SingleShotReset, 0);

  // Reading an empty item brings every default back.
  ZDataNode empty(ZString("MIDIReset"));
  // The trigger still holds the values loaded above, so this shows that a missing attribute resets
  // its field instead of leaving it alone.
  back.Store(Reading(empty));
  EXPECT_EQ(back.Enabled, 0);
  EXPECT_EQ(back.NoteOn, 1);
  EXPECT_EQ(back.MaxVelocity, 1.0);
  EXPECT_EQ(back.MaxNote, 127);
  EXPECT_EQ(back.SingleShotReset, 1);
}

}  // namespace

}  // namespace midi_trigger_test
