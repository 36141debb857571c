#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "plugin/ZMIDIFilter.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZMIDIOutput.h"
#include "plugin/ZMIDIProcessor.h"

namespace midi_processor_test {

namespace {

// A processor that records what reaches its hooks.
class RecordingProcessor : public ZMIDIProcessor {
 public:
  struct Controller {
    int32_t channel;
    int32_t number;
    double value;
  };

  void ProcessNote(ZMIDINote& note) override {
    notes.push_back(note);
    ZMIDIProcessor::ProcessNote(note);
  }
  void ProcessAftertouch(ZMIDINote& note) override {
    pressure.push_back(note);
    ZMIDIProcessor::ProcessAftertouch(note);
  }
  bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t number, double value) override {
    controllers.push_back({channel, number, value});
    return ZMIDIProcessor::ProcessMIDIController(offset, beat, channel, number, value);
  }
  void ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program) override {
    programs.push_back(program);
    ZMIDIProcessor::ProcessProgramChange(offset, beat, channel, program);
  }
  void ProcessAllNotesOffEvent(int32_t offset, double beat, int32_t channel) override {
    ++allNotesOffEvents;
    ZMIDIProcessor::ProcessAllNotesOffEvent(offset, beat, channel);
  }

  bool Send(uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0, int32_t offset = 0) {
    const uint8_t message[4] = {status, data1, data2, 0};
    return ProcessMIDIEvent(offset, message);
  }

  std::vector<ZMIDINote> notes;
  std::vector<ZMIDINote> pressure;
  std::vector<Controller> controllers;
  std::vector<int32_t> programs;
  int32_t allNotesOffEvents = 0;
};

constexpr uint8_t kOn = 0x90;
constexpr uint8_t kOff = 0x80;
constexpr uint8_t kCC = 0xB0;

TEST(ZMIDIProcessorTest, NoteOnAndOffCarryTheProcessorsCounts) {
  RecordingProcessor p;
  EXPECT_TRUE(p.Send(kOn, 60, 100));
  EXPECT_TRUE(p.Send(kOff, 60, 64));
  ASSERT_EQ(p.notes.size(), 2u);
  EXPECT_EQ(p.notes[0].Kind, ZMIDINote::kNoteOn);
  EXPECT_DOUBLE_EQ(p.notes[0].Value, 100 / 127.0);
  EXPECT_EQ(p.notes[0].NoteCount, 1);
  EXPECT_EQ(p.notes[0].ChannelCount, 1);
  EXPECT_EQ(p.notes[1].Kind, ZMIDINote::kNoteOff);
  EXPECT_DOUBLE_EQ(p.notes[1].Value, 64 / 127.0);
  EXPECT_EQ(p.notes[1].NoteCount, 0);
  EXPECT_EQ(p.notes[1].ChannelCount, 0);
  EXPECT_EQ(p.notes[1].PedalHeld, 0);
  EXPECT_EQ(p.HeldTotal(), 0);
}

TEST(ZMIDIProcessorTest, NoteOnWithVelocityZeroIsANoteOff) {
  RecordingProcessor p;
  p.Send(kOn | 2, 60, 90);
  p.Send(kOn | 2, 60, 0);
  ASSERT_EQ(p.notes.size(), 2u);
  EXPECT_EQ(p.notes[1].Kind, ZMIDINote::kNoteOff);
  EXPECT_EQ(p.notes[1].Value, 0.0);
  EXPECT_EQ(p.notes[1].Channel, 2);
  EXPECT_EQ(p.HeldCount(2, 60), 0);
}

TEST(ZMIDIProcessorTest, RepeatedNoteOnsAreCountedAndSummarised) {
  RecordingProcessor p;
  p.Send(kOn, 60, 100);
  p.Send(kOn, 60, 100);
  p.Send(kOn | 5, 60, 100);
  EXPECT_EQ(p.HeldNoteTotal(60), 3);
  EXPECT_EQ(p.HeldTotal(), 3);
  p.Send(kOff, 60, 0);
  EXPECT_EQ(p.notes.back().NoteCount, 1);
  EXPECT_EQ(p.notes.back().ChannelCount, 1);
  EXPECT_EQ(p.HeldCount(0, 60), 1);
  EXPECT_EQ(p.ChannelHeldTotal(5), 1);
  EXPECT_EQ(p.HeldNoteTotal(60), 2);
  EXPECT_EQ(p.HeldTotal(), 2);
  // A note-off for a note that is not held changes nothing.
  p.Send(kOff | 3, 61, 0);
  EXPECT_EQ(p.notes.back().PedalHeld, 0);
  EXPECT_EQ(p.HeldTotal(), 2);
}

TEST(ZMIDIProcessorTest, SustainPedalDefersTheNoteOffUntilReleased) {
  RecordingProcessor p;
  p.Send(kCC, 64, 64);  // (64 - 1) / 126 = 0.5, at the threshold
  EXPECT_TRUE(p.SustainHeld());
  p.Send(kOn, 60, 100);
  p.Send(kOff, 60, 0);
  ASSERT_EQ(p.notes.size(), 2u);
  EXPECT_EQ(p.notes[0].PedalHeld, 1);
  EXPECT_EQ(p.notes[1].PedalHeld, 1);
  EXPECT_EQ(p.notes[1].NoteCount, 1);
  EXPECT_EQ(p.HeldCount(0, 60), 1);
  EXPECT_EQ(p.DeferredNoteTotal(60), 1);
  p.Send(kCC, 64, 0);
  EXPECT_FALSE(p.SustainHeld());
  ASSERT_EQ(p.notes.size(), 3u);
  EXPECT_EQ(p.notes[2].Kind, ZMIDINote::kNoteOff);
  EXPECT_EQ(p.notes[2].Note, 60);
  EXPECT_EQ(p.notes[2].Value, 0.0);
  EXPECT_EQ(p.notes[2].NoteCount, 0);
  EXPECT_EQ(p.notes[2].PedalHeld, 0);
  EXPECT_EQ(p.HeldTotal(), 0);
  EXPECT_EQ(p.DeferredNoteTotal(60), 0);
}

TEST(ZMIDIProcessorTest, PedalThresholdAndOptions) {
  struct Case {
    uint8_t value;
    bool option;
    bool held;
  };
  const Case cases[] = {{63, true, false}, {64, true, true}, {127, true, true}, {127, false, false}};
  for (const Case& c : cases) {
    RecordingProcessor p;
    p.SetSustainOption(c.option);
    p.SetSostenutoOption(c.option);
    p.Send(kCC, 64, c.value);
    p.Send(kCC, 66, c.value);
    EXPECT_EQ(p.SustainHeld(), c.held) << int(c.value);
    EXPECT_EQ(p.SostenutoHeld(), c.held) << int(c.value);
  }
}

TEST(ZMIDIProcessorTest, SostenutoKeepsOnlyTheNotesHeldWhenPressed) {
  RecordingProcessor p;
  p.Send(kOn, 60, 100);
  p.Send(kCC, 66, 127);
  p.Send(kOff, 60, 0);
  EXPECT_EQ(p.notes.back().PedalHeld, 1);
  EXPECT_EQ(p.HeldCount(0, 60), 1);
  p.Send(kOn, 62, 100);
  p.Send(kOff, 62, 0);
  EXPECT_EQ(p.notes.back().PedalHeld, 0);
  EXPECT_EQ(p.HeldCount(0, 62), 0);
  const size_t before = p.notes.size();
  p.Send(kCC, 66, 0);
  ASSERT_EQ(p.notes.size(), before + 1);
  EXPECT_EQ(p.notes.back().Note, 60);
  EXPECT_EQ(p.notes.back().Kind, ZMIDINote::kNoteOff);
  EXPECT_EQ(p.HeldTotal(), 0);
}

TEST(ZMIDIProcessorTest, SustainLeavesSostenutoNotesToTheirPedalAndTheOtherWayRound) {
  // 60 is latched by sostenuto and its release deferred by sustain: the
  // sustain release leaves it, the sostenuto release ends it.
  {
    RecordingProcessor p;
    p.Send(kOn, 60, 100);
    p.Send(kCC, 66, 127);
    p.Send(kCC, 64, 127);
    p.Send(kOff, 60, 0);
    p.Send(kCC, 64, 0);
    EXPECT_EQ(p.HeldCount(0, 60), 1);
    EXPECT_EQ(p.notes.size(), 2u);
    p.Send(kCC, 66, 0);
    EXPECT_EQ(p.HeldCount(0, 60), 0);
    EXPECT_EQ(p.notes.size(), 3u);
  }
  // The same pedals released the other way round: sostenuto leaves the
  // note to the sustain pedal that still defers it.
  {
    RecordingProcessor p;
    p.Send(kOn, 60, 100);
    p.Send(kCC, 66, 127);
    p.Send(kCC, 64, 127);
    p.Send(kOff, 60, 0);
    p.Send(kCC, 66, 0);
    EXPECT_EQ(p.HeldCount(0, 60), 1);
    EXPECT_EQ(p.notes.size(), 2u);
    p.Send(kCC, 64, 0);
    EXPECT_EQ(p.HeldCount(0, 60), 0);
    EXPECT_EQ(p.notes.size(), 3u);
  }
}

TEST(ZMIDIProcessorTest, ControllerValuesAndFourteenBitPairs) {
  struct Step {
    uint8_t number;
    uint8_t value;
  };
  struct Reported {
    int32_t number;
    double value;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Reported> reported;
  };
  const Case cases[] = {
      {"volume then its pair", {{7, 100}, {39, 0}}, {{7, 99 / 126.0}, {7, (12800 - 1) / 16382.0}}},
      {"pair alone", {{39, 5}}, {{39, 4 / 126.0}}},
      {"full scale pair", {{1, 127}, {33, 127}}, {{1, 1.0}, {1, 1.0}}},
      {"zero pair", {{1, 0}, {33, 0}}, {{1, 0.0}, {1, 0.0}}},
      {"a later controller replaces the pending one", {{1, 10}, {2, 20}, {33, 3}}, {{1, 9 / 126.0}, {2, 19 / 126.0}, {33, 2 / 126.0}}},
      {"pending survives other controllers", {{1, 10}, {74, 1}, {33, 3}}, {{1, 9 / 126.0}, {74, 0.0}, {1, (1283 - 1) / 16382.0}}},
      {"a pair is used once", {{1, 10}, {33, 3}, {33, 3}}, {{1, 9 / 126.0}, {1, (1283 - 1) / 16382.0}, {33, 2 / 126.0}}},
      {"controllers above 31 never pend", {{40, 10}, {72, 3}}, {{40, 9 / 126.0}, {72, 2 / 126.0}}},
  };
  for (const Case& c : cases) {
    RecordingProcessor p;
    for (const Step& s : c.steps) p.Send(kCC | 4, s.number, s.value);
    ASSERT_EQ(p.controllers.size(), c.reported.size()) << c.name;
    for (size_t i = 0; i < c.reported.size(); ++i) {
      EXPECT_EQ(p.controllers[i].channel, 4) << c.name;
      EXPECT_EQ(p.controllers[i].number, c.reported[i].number) << c.name << " #" << i;
      EXPECT_DOUBLE_EQ(p.controllers[i].value, c.reported[i].value) << c.name << " #" << i;
    }
  }
}

TEST(ZMIDIProcessorTest, BankNumbersFollowControllerZeroAndItsPair) {
  RecordingProcessor p;
  p.Send(kCC | 3, 0, 1);
  EXPECT_EQ(p.BankNumber(3), 1);
  p.Send(kCC | 3, 32, 2);
  EXPECT_EQ(p.BankNumber(3), 130);
  EXPECT_EQ(p.BankNumber(0), 0);
  // A lone 32 is reported as controller 32 and leaves the bank alone.
  p.Send(kCC | 3, 32, 9);
  EXPECT_EQ(p.BankNumber(3), 130);
}

TEST(ZMIDIProcessorTest, VolumePanAndPitchBendAreKept) {
  struct Case {
    uint8_t status, data1, data2;
    double volume, pan, bend;
  };
  const Case cases[] = {
      {kCC, 7, 127, 1.0, 0.0, 0.0},
      {kCC, 7, 1, 0.0, 0.0, 0.0},
      {kCC, 10, 0, 0.5, -1.0, 0.0},
      {kCC, 10, 127, 0.5, 1.0, 0.0},
      {kCC, 10, 64, 0.5, 2 * (63 / 126.0) - 1, 0.0},
      {0xE0, 0x00, 0x40, 0.5, 0.0, 0.0},
      {0xE0, 0x7F, 0x7F, 0.5, 0.0, 8191 / 8192.0},
      {0xE0, 0x00, 0x00, 0.5, 0.0, -1.0},
  };
  for (const Case& c : cases) {
    RecordingProcessor p;
    EXPECT_TRUE(p.Send(c.status, c.data1, c.data2));
    EXPECT_DOUBLE_EQ(p.LastVolume(), c.volume) << int(c.status) << " " << int(c.data1) << " " << int(c.data2);
    EXPECT_DOUBLE_EQ(p.LastPan(), c.pan) << int(c.status) << " " << int(c.data1) << " " << int(c.data2);
    EXPECT_DOUBLE_EQ(p.LastPitchBend(), c.bend) << int(c.status) << " " << int(c.data1) << " " << int(c.data2);
  }
}

TEST(ZMIDIProcessorTest, PressureValues) {
  RecordingProcessor p;
  p.Send(0xA1, 60, 127);
  p.Send(0xA1, 60, 1);
  p.Send(0xA1, 60, 0);
  p.Send(0xD2, 64);
  ASSERT_EQ(p.pressure.size(), 4u);
  EXPECT_DOUBLE_EQ(p.pressure[0].Value, 126 / 127.0);
  EXPECT_EQ(p.pressure[0].Note, 60);
  EXPECT_EQ(p.pressure[0].Kind, ZMIDINote::kPressure);
  EXPECT_EQ(p.pressure[1].Value, 0.0);
  EXPECT_EQ(p.pressure[2].Value, 0.0);
  EXPECT_DOUBLE_EQ(p.pressure[3].Value, 63 / 127.0);
  EXPECT_EQ(p.pressure[3].Note, ZMIDINote::kChannelPressure);
  EXPECT_EQ(p.pressure[3].Channel, 2);
  EXPECT_TRUE(p.notes.empty());
}

TEST(ZMIDIProcessorTest, HandledResults) {
  struct Case {
    uint8_t status, data1, data2;
    bool handled;
  };
  const Case cases[] = {
      {0xF8, 0, 0, false},  // clock
      {0xF0, 0, 0, false},  // system exclusive
      {0x40, 0x40, 0, false},  // a data byte
      {0xC0, 5, 0, false},  // program change: passed on, not handled
      {kCC, 74, 10, false},  // a controller nobody takes
      {kCC, 7, 10, true},
      {kCC, 64, 0, true},
      {kCC, 123, 0, true},
      {kOn, 60, 1, true},
      {0xE0, 0, 64, true},
  };
  for (const Case& c : cases) {
    RecordingProcessor p;
    EXPECT_EQ(p.Send(c.status, c.data1, c.data2), c.handled) << int(c.status) << " " << int(c.data1);
  }
  RecordingProcessor p;
  p.Send(0xC7, 12);
  ASSERT_EQ(p.programs.size(), 1u);
  EXPECT_EQ(p.programs[0], 12);
  EXPECT_TRUE(p.notes.empty());
}

TEST(ZMIDIProcessorTest, EventsArePlacedInMusicalTime) {
  RecordingProcessor p;
  p.Transport.PPQPosition = 4.0;
  p.Transport.Tempo = 120.0;
  p.SampleRate = 48000.0;
  p.Send(kOn, 60, 100, 24000);  // half a second at 120 bpm: one beat
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_DOUBLE_EQ(p.notes[0].BeatPosition, 5.0);
  EXPECT_EQ(p.notes[0].SampleOffset, 24000);
}

TEST(ZMIDIProcessorTest, AllNotesOffReleasesEveryChannelAndResets) {
  RecordingProcessor p;
  p.Send(kCC, 64, 127);
  p.Send(kOn, 60, 100);
  p.Send(kOn, 60, 100);
  p.Send(kOn | 9, 36, 100);
  p.Send(kOff, 60, 0);
  p.notes.clear();
  EXPECT_TRUE(p.Send(kCC | 15, 123, 0));
  // Two note-offs of 60 on channel 0, one of 36 on channel 9.
  ASSERT_EQ(p.notes.size(), 3u);
  EXPECT_EQ(p.notes[0].Note, 60);
  EXPECT_EQ(p.notes[0].NoteCount, 1);
  EXPECT_EQ(p.notes[1].NoteCount, 0);
  EXPECT_EQ(p.notes[2].Channel, 9);
  for (const ZMIDINote& n : p.notes) EXPECT_EQ(n.Kind, ZMIDINote::kNoteOff);
  EXPECT_EQ(p.HeldTotal(), 0);
  EXPECT_FALSE(p.SustainHeld());
  EXPECT_FALSE(p.ChannelInUse(0));
  EXPECT_FALSE(p.ChannelInUse(9));
}

TEST(ZMIDIProcessorTest, ResetForgetsTalliesAndPedals) {
  RecordingProcessor p;
  p.Send(kCC, 64, 127);
  p.Send(kCC, 66, 127);
  p.Send(kOn | 4, 70, 100);
  p.Reset();
  EXPECT_FALSE(p.SustainHeld());
  EXPECT_FALSE(p.SostenutoHeld());
  EXPECT_FALSE(p.ChannelInUse(4));
  EXPECT_EQ(p.HeldCount(4, 70), 0);
  EXPECT_EQ(p.HeldNoteTotal(70), 0);
  EXPECT_EQ(p.HeldTotal(), 0);
  // Releasing the pedal afterwards sends nothing.
  const size_t before = p.notes.size();
  p.Send(kCC, 64, 0);
  EXPECT_EQ(p.notes.size(), before);
}

// --- forwarding

class RecordingReceiver : public ZMIDIProcessorBase {
 public:
  void ProcessNote(ZMIDINote& note) override { notes.push_back(note); }
  bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t number, double value) override {
    controllers.push_back(number);
    return ZMIDIProcessorBase::ProcessMIDIController(offset, beat, channel, number, value) || claims;
  }
  void ProcessAllNotesOffEvent(int32_t offset, double beat, int32_t channel) override {
    ++allNotesOffEvents;
    ZMIDIProcessorBase::ProcessAllNotesOffEvent(offset, beat, channel);
  }
  void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override {
    bends.push_back(value);
    ZMIDIProcessorBase::ProcessPitchBend(offset, beat, channel, value);
  }
  void ResetAll() override {
    ++resets;
    ZMIDIProcessorBase::ResetAll();
  }

  std::vector<ZMIDINote> notes;
  std::vector<int32_t> controllers;
  std::vector<double> bends;
  int32_t allNotesOffEvents = 0;
  int32_t resets = 0;
  bool claims = false;
};

class RejectNotesAbove : public ZMIDIFilter {
 public:
  explicit RejectNotesAbove(int32_t limit) : limit_(limit) {}
  bool AcceptNote(const ZMIDINote& note) override { return note.Note <= limit_; }
  bool AcceptPitchBend(int32_t, double) override { return false; }

 private:
  int32_t limit_;
};

TEST(ZMIDIProcessorTest, ForwardingFollowsEnableChannelRangeAndFilter) {
  RecordingProcessor p;
  RecordingReceiver all, channelTwo, range, filtered, disabled;
  channelTwo.SetChannelMask(1u << 2);
  range.SetNoteRange(48, 59);
  RejectNotesAbove filter(50);
  filtered.SetFilter(&filter);
  disabled.SetEnabled(false);
  for (RecordingReceiver* r : {&all, &channelTwo, &range, &filtered, &disabled}) p.AddReceiver(r);
  p.AddReceiver(&all);  // a second add changes nothing
  p.AddReceiver(&p);    // nor does the processor itself
  EXPECT_EQ(p.ReceiverCount(), 5);

  p.Send(kOn, 48, 100);
  p.Send(kOn | 2, 60, 100);
  p.Send(kOn, 55, 100);
  p.Send(0xE0, 0, 0x40);

  auto notesOf = [](const RecordingReceiver& r) {
    std::string s;
    for (const ZMIDINote& n : r.notes) s += std::to_string(n.Channel) + ":" + std::to_string(n.Note) + " ";
    return s;
  };
  EXPECT_EQ(notesOf(all), "0:48 2:60 0:55 ");
  EXPECT_EQ(notesOf(channelTwo), "2:60 ");
  EXPECT_EQ(notesOf(range), "0:48 0:55 ");
  EXPECT_EQ(notesOf(filtered), "0:48 ");
  EXPECT_EQ(notesOf(disabled), "");
  EXPECT_EQ(all.bends.size(), 1u);
  EXPECT_TRUE(filtered.bends.empty());
  // A receiver's records carry its own counts, the sender's its own.
  EXPECT_EQ(range.notes[1].ChannelCount, 2);
  EXPECT_EQ(p.notes[2].ChannelCount, 2);
  EXPECT_EQ(channelTwo.HeldTotal(), 1);
  EXPECT_EQ(p.HeldTotal(), 3);

  // An owner's switch stands in for the enable byte.
  uint8_t ownerSwitch = 1;
  disabled.SetEnableSource(&ownerSwitch);
  p.Send(kOn, 40, 100);
  EXPECT_EQ(notesOf(disabled), "0:40 ");
  ownerSwitch = 0;
  p.Send(kOn, 41, 100);
  EXPECT_EQ(notesOf(disabled), "0:40 ");

  p.RemoveReceiver(&all);
  p.Send(kOn, 42, 100);
  EXPECT_EQ(all.notes.size(), 5u);
  EXPECT_EQ(p.ReceiverCount(), 4);
}

TEST(ZMIDIProcessorTest, ReceiversShareThePedalsAndTheControllerResult) {
  RecordingProcessor p;
  RecordingReceiver r;
  p.AddReceiver(&r);
  p.Send(kCC, 64, 127);
  p.Send(kOn, 60, 100);
  p.Send(kOff, 60, 0);
  EXPECT_EQ(r.HeldCount(0, 60), 1);
  p.Send(kCC, 64, 0);
  EXPECT_EQ(r.HeldCount(0, 60), 0);
  ASSERT_EQ(r.notes.size(), 3u);
  EXPECT_EQ(r.notes[2].PedalHeld, 0);

  EXPECT_FALSE(p.Send(kCC, 74, 10));
  r.claims = true;
  EXPECT_TRUE(p.Send(kCC, 74, 10));
}

TEST(ZMIDIProcessorTest, ChannelAllNotesOffReachesOnlyItsChannelsReceiversButReleasesEverything) {
  RecordingProcessor p;
  RecordingReceiver same, other;
  other.SetChannelMask(1u << 1);
  p.AddReceiver(&same);
  p.AddReceiver(&other);
  p.Send(kOn | 1, 60, 100);
  p.Send(kOn, 62, 100);
  EXPECT_EQ(other.HeldTotal(), 1);
  p.notes.clear();
  EXPECT_TRUE(p.Send(kCC, 126, 0));
  // Through the forwarded controller and the forwarded event alike.
  EXPECT_GE(same.allNotesOffEvents, 1);
  EXPECT_EQ(other.allNotesOffEvents, 0);
  EXPECT_TRUE(other.controllers.empty());
  // The processor's own all-notes-off goes to every receiver.
  EXPECT_EQ(other.HeldTotal(), 0);
  EXPECT_EQ(other.notes.back().Kind, ZMIDINote::kNoteOff);
  EXPECT_EQ(p.notes.size(), 2u);
  EXPECT_EQ(p.HeldTotal(), 0);
}

TEST(ZMIDIProcessorTest, ResetAllReachesEnabledReceivers) {
  ZMIDIProcessor p;
  RecordingReceiver on, off;
  off.SetEnabled(false);
  p.AddReceiver(&on);
  p.AddReceiver(&off);
  p.ResetAll();
  EXPECT_EQ(on.resets, 1);
  EXPECT_EQ(off.resets, 0);
}

TEST(ZMIDIProcessorTest, TalliesStayWholeWithTwoThreadsUnderTheLock) {
  ZCriticalSection lock;
  RecordingProcessor p;
  p.SetLock(&lock);
  auto play = [&p](uint8_t channel) {
    for (int32_t i = 0; i < 2000; ++i) {
      const uint8_t note = static_cast<uint8_t>(36 + i % 48);
      p.Send(static_cast<uint8_t>(kOn | channel), note, 100);
      p.Send(static_cast<uint8_t>(kOn | channel), note, 100);
      p.Send(static_cast<uint8_t>(kOff | channel), note, 0);
    }
  };
  std::thread a(play, 0);
  std::thread b(play, 1);
  a.join();
  b.join();
  // Each pass leaves one of its two notes held.
  EXPECT_EQ(p.ChannelHeldTotal(0), 2000);
  EXPECT_EQ(p.ChannelHeldTotal(1), 2000);
  EXPECT_EQ(p.HeldTotal(), 4000);
  int32_t sum = 0;
  for (int32_t n = 0; n < 128; ++n) sum += p.HeldNoteTotal(n);
  EXPECT_EQ(sum, 4000);
  EXPECT_EQ(p.notes.size(), 12000u);
}

// --- notes sent out

class CapturingOutput : public ZMIDIOutput {
 public:
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override {
    lastOffset = offset;
    for (int i = 0; i < 4; ++i) last[i] = message[i];
    return 0;
  }
  int32_t lastOffset = -1;
  uint8_t last[4] = {};
};

TEST(ZMIDIProcessorTest, GeneratedNotesAsMessages) {
  struct Case {
    int32_t channel, note;
    double velocity;
    bool on;
    uint8_t expected[4];
  };
  const Case cases[] = {
      {0, 60, 1.0, true, {0x90, 60, 127, 1}},
      {3, 61, 0.5, true, {0x93, 61, 64, 1}},  // 63.5 rounds away from zero
      {15, 127, 0.0, false, {0x8F, 127, 0, 1}},
      {2, 64, 100 / 127.0, false, {0x82, 64, 100, 1}},
      {1, 64, 1.5, true, {0x91, 64, 127, 1}},  // out-of-range velocity clamped
  };
  for (const Case& c : cases) {
    CapturingOutput out;
    out.GenerateNote(17, c.channel, c.note, c.velocity, c.on);
    EXPECT_EQ(out.lastOffset, 17);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.last[i], c.expected[i]) << c.channel << " byte " << i;
  }
}

}  // namespace

}  // namespace midi_processor_test
