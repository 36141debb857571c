/*
 * Drives gain modules in a small modular host to check two separate paths. On the feedback path,
 * processing writes a slot's first output times its gain into a shared table entry, and the end of
 * a host block passes a written entry to its registered consumers and then clears it. On the
 * trigger path, notes, controllers and pedal changes go straight into a slot's sink without audio,
 * and the result is read from the notes the module received. After routing fields change, the run
 * list must be rebuilt before the next block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZModularHostSupport.h"
#include "plugin/ZMIDINote.h"

namespace modular_feedback_trigger_test {

namespace {

// Channel is fixed at 2, so it shows up again in the low four bits of the queued MIDI status byte,
// 0x82.
ZMIDINote Note(uint8_t kind, int8_t number, double velocity) {
  ZMIDINote note;
  note.Kind = kind;
  note.Note = number;
  note.Value = velocity;
  note.Channel = 2;
  return note;
}

TEST(ZModularFeedback, TheFirstOutputTimesTheGainReplacesOrAddsByRecordedLength) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& first = host.PutGain(0, 0, 0.5f);
  ZModuleSlot& second = host.PutGain(1, 0, 0.25f);
  first.FeedbackChannel = second.FeedbackChannel = 3;
  first.FeedbackGain = 2.0;
  second.FeedbackGain = 4.0;
  host.BuildRunList(true);
  const int32_t n = 256;
  std::vector<float> in0 = testsupport::Noise(n, 5), in1 = testsupport::Noise(n, 6);
  std::vector<float> out0(n), out1(n);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  host.ProcessBasicPlugin(in, out, n);

  // Both wrote entry 3 after its reset: the second replaced the first.
  const ZFeedbackTable::Entry& entry = host.FeedbackTable().Entries[3];
  EXPECT_EQ(entry.Length, n);
  EXPECT_EQ(entry.Channels, 2);
  // Both slots have a product of 1 (0.5 * 2 and 0.25 * 4), so a replaced entry equals the input,
  // while adding would give twice the input. The second write found a recorded length equal to its
  // own block, and equal is not longer, so it replaces.
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_FLOAT_EQ(entry.Arrays[0][i], in0[i] * 0.25f * 4.0f) << i;
    ASSERT_FLOAT_EQ(entry.Arrays[1][i], in1[i] * 0.25f * 4.0f) << i;
  }

  // An entry that recorded a longer block is added to.
  second.FeedbackChannel = -1;
  host.BuildRunList(false);
  ZFeedbackTable::Entry& longer = host.FeedbackTable().Entries[3];
  // Set after the rebuild and before processing: 512 recorded against a block of 256 selects
  // adding. An input sample of 0.3 then gives 1.0 + 0.3 * 0.5 * 2 = 1.3, and the recorded length
  // stays 512.
  longer.Length = 512;
  for (int32_t i = 0; i < n; ++i) longer.Arrays[0][i] = 1.0f;
  host.ProcessBasicPlugin(in, out, n);
  for (int32_t i = 0; i < n; ++i) ASSERT_FLOAT_EQ(longer.Arrays[0][i], 1.0f + in0[i] * 0.5f * 2.0f) << i;
  EXPECT_EQ(longer.Length, 512);

  // Outside 0..15 nothing is written.
  first.FeedbackChannel = 16;
  // Entry 3 still holds length 512 here, so the zero lengths expected below also need this rebuild
  // with true to clear the table.
  host.BuildRunList(true);
  host.ProcessBasicPlugin(in, out, n);
  for (const auto& e : host.FeedbackTable().Entries) EXPECT_EQ(e.Length, 0);
}

// Keeps what it is handed, channel by channel, across the sub-blocks.
struct RecordingConsumer final : ZFeedbackConsumer {
  // Appends instead of overwriting, because one host block may arrive in several calls. The
  // samples are copied during the call, so the channel pointers need not outlive it, and the limit
  // of 2 keeps the index inside received.
  void ConsumeFeedback(const float* const* channels, int32_t channelCount, int32_t samples) override {
    ++calls;
    lastChannels = channelCount;
    for (int32_t k = 0; k < channelCount && k < 2; ++k) received[k].insert(received[k].end(), channels[k], channels[k] + samples);
  }
  int32_t calls = 0;
  int32_t lastChannels = 0;
  std::vector<float> received[2];
};

TEST(ZModularFeedback, TheEndOfABlockHandsEntriesToTheirConsumersAndResetsThem) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& followed = host.PutGain(0, 0, 0.5f);
  ZModuleSlot& unfollowed = host.PutGain(1, 0, 0.25f);
  followed.FeedbackChannel = 3;
  followed.FeedbackGain = 2.0;
  unfollowed.FeedbackChannel = 5;
  host.BuildRunList(true);
  RecordingConsumer first, second;
  // The second argument tells apart two consumers of the same entry; Unregister later takes the
  // same pair of numbers.
  host.FeedbackConsumers.Register(3, 0, &first);
  host.FeedbackConsumers.Register(3, 1, &second);
  host.FeedbackConsumers.Register(16, 0, &first);  // no such entry: ignored

  const int32_t n = 256;
  std::vector<float> in0 = testsupport::Noise(n, 7), in1 = testsupport::Noise(n, 8);
  std::vector<float> out0(n), out1(n);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  host.ProcessHostBlock(in, out, n, nullptr);

  for (RecordingConsumer* consumer : {&first, &second}) {
    // The number of calls depends on how the host splits the block, so just a lower bound is
    // checked; the total of 256 samples below proves that nothing is lost or delivered twice.
    EXPECT_GE(consumer->calls, 1);
    EXPECT_EQ(consumer->lastChannels, 2);
    ASSERT_EQ(consumer->received[0].size(), static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_FLOAT_EQ(consumer->received[0][static_cast<size_t>(i)], in0[i] * 0.5f * 2.0f) << i;
      ASSERT_FLOAT_EQ(consumer->received[1][static_cast<size_t>(i)], in1[i] * 0.5f * 2.0f) << i;
    }
  }
  // The followed entry is reset; the one nobody follows keeps its length.
  EXPECT_EQ(host.FeedbackTable().Entries[3].Length, 0);
  EXPECT_EQ(host.FeedbackTable().Entries[3].Channels, 0);
  EXPECT_GT(host.FeedbackTable().Entries[5].Length, 0);

  // Nothing written: the consumers are not called. Unregistered: the
  // entry is no longer reset.
  followed.FeedbackChannel = -1;
  host.BuildRunList(false);
  // Taken after the first block, so that an unchanged count shows that entry 3, still at length 0,
  // caused no call.
  const int32_t calls = first.calls;
  host.ProcessHostBlock(in, out, n, nullptr);
  EXPECT_EQ(first.calls, calls);
  host.FeedbackConsumers.Unregister(3, 0);
  host.FeedbackConsumers.Unregister(3, 1);
  followed.FeedbackChannel = 3;
  host.BuildRunList(false);
  host.ProcessHostBlock(in, out, n, nullptr);
  EXPECT_EQ(first.calls, calls);
  EXPECT_GT(host.FeedbackTable().Entries[3].Length, 0);
}

TEST(ZModularTriggers, ANoteOffBecomesAOneSecondNote) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& slot = host.PutGain(0, 0, 1.0f);
  ZGainModule& module = GainModuleOf(slot);
  slot.TriggerNoteOff = 1;
  EXPECT_TRUE(slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOn, 64, 0.4)));
  slot.TriggerNoteOn = 0;
  EXPECT_FALSE(slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOn, 64, 0.4)));
  EXPECT_FLOAT_EQ(host.NoteOnVelocity[64], 0.4f);

  // The return value says whether the note handed in may pass. The note-off is refused, yet the
  // sink itself has sent the module a note-on, so notes holds that one entry and not the note-on
  // accepted earlier.
  EXPECT_FALSE(slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOff, 64, 0.6)));
  ASSERT_EQ(module.notes.size(), 1u);
  EXPECT_EQ(module.notes[0].Kind, ZMIDINote::kNoteOn);
  EXPECT_DOUBLE_EQ(module.notes[0].Value, 0.6);
  // The started note also needs an end: the queue holds a note-off (0x80) for channel 2 with the
  // same note number.
  const ZMIDIQueueView queue = module.MIDIQueue();
  ASSERT_EQ(queue.count, 1);
  EXPECT_EQ(queue.events[0].Message[0], 0x82);
  EXPECT_EQ(queue.events[0].Message[1], 64);
  EXPECT_EQ(queue.events[0].Message[2], 76);  // 0.6 * 127, rounded

  // "Length": -0.1 per second over two seconds from the note-on, plus 1.
  module.notes.clear();
  slot.VelocityOverride = 1;
  slot.TriggerVelocitySource = 2;
  host.tick = 1000;
  // TriggerNoteOn is still 0, so this note triggers nothing, but its time is recorded for the
  // length measured at the note-off.
  slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOn, 70, 0.9));
  // Ticks count as milliseconds: 3000 - 1000 is two seconds, so the velocity is 1 - 0.1 * 2 = 0.8
  // and the note-off's own 0.5 is not used.
  host.tick = 3000;
  slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOff, 70, 0.5));
  ASSERT_EQ(module.notes.size(), 1u);
  EXPECT_NEAR(module.notes[0].Value, 0.8, 1e-12);
}

TEST(ZModularTriggers, ProbabilityZeroDropsEveryNote) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& slot = host.PutGain(0, 0, 1.0f);
  slot.TriggerProbability = 0.0;
  int32_t passed = 0;
  // A hundred tries, so that a random draw which lets some notes through at zero would almost
  // surely be noticed.
  for (int8_t n = 0; n < 100; ++n) passed += slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOn, n, 0.5)) ? 1 : 0;
  EXPECT_EQ(passed, 0);
  slot.TriggerProbability = 1.0;
  EXPECT_TRUE(slot.TriggerSink.AcceptNote(Note(ZMIDINote::kNoteOn, 1, 0.5)));
}

TEST(ZModularTriggers, ControllerAndSustainChangesBecomeNotes) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& slot = host.PutGain(0, 0, 1.0f);
  ZGainModule& module = GainModuleOf(slot);
  // One switch gives both edges: 0.7 counts as pressed and starts note 60, 0.8 is still pressed
  // and sends nothing, and 0.2 counts as released and ends the note.
  slot.TriggerControllerOn = 1;
  slot.TriggerSink.AcceptController(1, 66, 0.7);
  slot.TriggerSink.AcceptController(1, 66, 0.8);  // unchanged state
  slot.TriggerSink.AcceptController(1, 64, 0.0);  // another controller
  slot.TriggerSink.AcceptController(1, 66, 0.2);
  ASSERT_EQ(module.notes.size(), 2u);
  EXPECT_EQ(module.notes[0].Kind, ZMIDINote::kNoteOn);
  EXPECT_EQ(module.notes[0].Note, 60);
  EXPECT_EQ(module.notes[0].Channel, 1);
  EXPECT_EQ(module.notes[1].Kind, ZMIDINote::kNoteOff);

  module.notes.clear();
  // This switch reverses the pedal: pressing sends the note-off and releasing sends the note-on.
  // The repeated press changes no state, so three calls give two notes.
  slot.TriggerSustainOff = 1;
  slot.TriggerSink.AcceptSustain(0, true, 1.0);
  slot.TriggerSink.AcceptSustain(0, true, 1.0);
  slot.TriggerSink.AcceptSustain(0, false, 0.0);
  ASSERT_EQ(module.notes.size(), 2u);
  EXPECT_EQ(module.notes[0].Kind, ZMIDINote::kNoteOff);
  EXPECT_EQ(module.notes[1].Kind, ZMIDINote::kNoteOn);
}

}  // namespace

}  // namespace modular_feedback_trigger_test
