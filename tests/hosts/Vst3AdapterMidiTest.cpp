// The VST3 adapter's conversions: transport from the host's context, host
// events and emulated controllers to MIDI bytes, and the plug-in's MIDI
// back to host events.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "hosts/vst3/Vst3EditController.h"
#include "hosts/vst3/ZVst3Midi.h"

namespace vst3_adapter_midi_test {

using namespace vst3;

namespace {

using Bytes = std::array<uint8_t, 4>;

// The bytes start at zero, so a byte the conversion leaves alone compares as 0 and not as leftover
// stack contents. The return value is not looked at.
Bytes ControllerBytes(ParamID id, double value) {
  Bytes b{};
  ZVst3ControllerToMIDI(id, value, b.data());
  return b;
}

// A controller's parameter id is 10000 + 130 * channel + controller. Slots 0 to 127 of a channel
// are its controllers, 128 is channel pressure and 129 is pitch bend. So 10130 is controller 0 of
// channel 1, and 10000 + 130 * 15 + 129 = 12079 is the bend of channel 15, status 0xEF.
TEST(Vst3AdapterMidi, ControllerParametersBecomeChannelMessages) {
  struct Case {
    ParamID id;
    double value;
    Bytes expected;
  };
  // Pitch bend is sent as 14 bits with the low seven first: 8192 is 0x40 << 7 and gives 0x00,
  // 0x40, while 16383 gives 0x7F, 0x7F. Values outside 0 to 1 are limited, not refused, so a bad
  // value still gives a message.
  const Case cases[] = {
      {10000, 0.0, {0xB0, 0, 0, 1}},
      {10007, 1.0, {0xB0, 7, 127, 1}},
      {10130, 0.5, {0xB1, 0, 64, 1}},                   // channel 1, controller 0
      {10128, 1.0, {0xD0, 127, 0, 1}},                  // channel pressure
      {10129, 0.5, {0xE0, 0x00, 0x40, 1}},              // pitch bend centre: 8192
      {10129, 1.0, {0xE0, 0x7F, 0x7F, 1}},              // 16383
      {10000 + 130 * 15 + 129, 0.0, {0xEF, 0, 0, 1}},   // last channel
      {10001, 1.7, {0xB0, 1, 127, 1}},                  // out of range limited
      {10001, -0.3, {0xB0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " / " + std::to_string(c.value));
    EXPECT_EQ(ControllerBytes(c.id, c.value), c.expected);
  }
}

// The range is cut into 128 equal steps and rounded down. A value just under 1/128 is still
// program 0, where rounding to the nearest would give 1, and 1.0, which would reach 128, is held
// at 127.
TEST(Vst3AdapterMidi, ProgramFromValue) {
  const std::pair<double, int32_t> cases[] = {{0.0, 0}, {0.5, 64}, {1.0 / 128 - 1e-9, 0}, {0.999, 127}, {1.0, 127},
                                              {2.0, 127}, {-1.0, 0}};
  for (const auto& [value, program] : cases) EXPECT_EQ(ZVst3ProgramFromValue(value), program) << value;
}

// The velocity is the fourth member here, after the tuning, but the third in a note off. The
// records are filled by position, so swapped values would still compile. The last member, -1,
// means the note has no id.
Event NoteOn(int16 channel, int16 pitch, float velocity) {
  Event e{};
  e.type = Event::kNoteOnEvent;
  e.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
  return e;
}

TEST(Vst3AdapterMidi, HostEventsBecomeMessages) {
  Event off{};
  off.type = Event::kNoteOffEvent;
  off.noteOff = {2, 60, 0.5f, -1, 0.0f};
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  pressure.polyPressure = {1, 64, 0.25f, -1};
  struct Case {
    const char* what;
    Event event;
    Bytes expected;
  };
  // Velocities and pressures are scaled by 127 and rounded: 0.25 gives 31.75, sent as 32. Channel
  // 17 is 0x11, whose low nibble is 1, so its status is 0x91.
  const Case cases[] = {
      {"note on", NoteOn(0, 60, 1.0f), {0x90, 60, 127, 1}},
      {"note on of velocity 0 is a note off", NoteOn(3, 61, 0.0f), {0x83, 61, 0, 1}},
      {"velocity above 1 is limited", NoteOn(0, 62, 3.0f), {0x90, 62, 127, 1}},
      {"channel taken as its low nibble", NoteOn(17, 1, 0.5f), {0x91, 1, 64, 1}},
      {"note off", off, {0x82, 60, 64, 1}},
      {"poly pressure", pressure, {0xA1, 64, 32, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes got{};
    ASSERT_TRUE(ZVst3EventToMIDI(c.event, got.data()));
    EXPECT_EQ(got, c.expected);
  }
}

// A note a MIDI message cannot carry is dropped, never sent on with a
// status byte in a data byte's place or a velocity made up.
TEST(Vst3AdapterMidi, NoteEventsOutOfRangeGiveNoMessage) {
  // A finite velocity of 3.0 is limited to 127, but these two are refused. NaN fails every ordered
  // comparison, so a limit written as two comparisons could let it through to the conversion to an
  // integer, which has no defined result for it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Event off{};
  off.type = Event::kNoteOffEvent;
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  // Pitch 128 is 0x80 and has the top bit set, which marks a status byte in MIDI. Pitch 300 cut to
  // eight bits would be 44, a valid but wrong note, so the range has to be checked before
  // narrowing.
  std::vector<std::pair<const char*, Event>> cases = {
      {"note on, velocity not a number", NoteOn(0, 60, nan)},
      {"note on, infinite velocity", NoteOn(0, 60, inf)},
      {"note on, pitch 128", NoteOn(0, 128, 0.5f)},
      {"note on, pitch -1", NoteOn(0, -1, 0.5f)},
  };
  // push_back copies the event, so off and pressure can be refilled for the next row without
  // changing the rows already stored.
  off.noteOff = {0, 60, -inf, -1, 0.0f};
  cases.push_back({"note off, infinite velocity", off});
  off.noteOff = {0, 300, 0.5f, -1, 0.0f};
  cases.push_back({"note off, pitch 300", off});
  pressure.polyPressure = {0, 64, nan, -1};
  cases.push_back({"pressure not a number", pressure});
  pressure.polyPressure = {0, 200, 0.5f, -1};
  cases.push_back({"pressure, pitch 200", pressure});
  for (const auto& [what, event] : cases) {
    Bytes got{};
    EXPECT_FALSE(ZVst3EventToMIDI(event, got.data())) << what;
  }
}

TEST(Vst3AdapterMidi, DataEventsAreReadOnlyAsFarAsTheirSize) {
  // Bytes past the given size are 0xEE: they must never show.
  const uint8_t bytes[8] = {0xC2, 0x05, 0xEE, 0xEE, 0xF0, 0x01, 0x02, 0x03};
  // One event serves all rows. The type stays, and the loop replaces the whole data member each
  // time.
  Event e{};
  e.type = Event::kDataEvent;
  struct Case {
    uint32 size;
    const uint8_t* data;
    bool queued;
    Bytes expected;
  };
  const Case cases[] = {
      {2, bytes, true, {0xC2, 0x05, 0, 0}},
      {1, bytes, true, {0xC2, 0, 0, 0}},
      {4, bytes + 4, true, {0xF0, 0x01, 0x02, 0x03}},
      {6, bytes, true, {0xC2, 0x05, 0xEE, 0xEE}},  // longer: the first four
      {0, bytes, false, {}},
      {3, nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size));
    e.data = {c.size, DataEvent::kMidiSysEx, c.data};
    Bytes got{};
    EXPECT_EQ(ZVst3EventToMIDI(e, got.data()), c.queued);
    // For a refused event just the false result counts. What the conversion left in the buffer is
    // not part of the rule.
    if (c.queued) {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST(Vst3AdapterMidi, OtherEventTypesGiveNoMessage) {
  for (uint16 type : {uint16(Event::kNoteExpressionValueEvent), uint16(Event::kChordEvent), uint16(Event::kScaleEvent),
                      uint16(Event::kLegacyMIDICCOutEvent)}) {
    Event e{};
    e.type = type;
    Bytes got{};
    EXPECT_FALSE(ZVst3EventToMIDI(e, got.data())) << type;
  }
}

// The same event is reused for each message, so the conversion has to set the type and the fields
// of the new kind over what the previous message left there.
TEST(Vst3AdapterMidi, PluginMessagesBecomeHostEvents) {
  Event e{};
  const uint8_t noteOn[4] = {0x92, 64, 127, 1};
  ZVst3MIDIToEvent(17, noteOn, e);
  EXPECT_EQ(e.type, Event::kNoteOnEvent);
  EXPECT_EQ(e.sampleOffset, 17);
  EXPECT_EQ(e.busIndex, 0);
  EXPECT_EQ(e.noteOn.channel, 2);
  EXPECT_EQ(e.noteOn.pitch, 64);
  EXPECT_FLOAT_EQ(e.noteOn.velocity, 1.0f);
  EXPECT_EQ(e.noteOn.noteId, -1);

  // The two directions differ on purpose of the test: a host note on of velocity 0 becomes a note
  // off message, but a message 0x90 with velocity 0 reaches the host as a note on.
  const uint8_t silentOn[4] = {0x90, 64, 0, 1};
  ZVst3MIDIToEvent(0, silentOn, e);
  EXPECT_EQ(e.type, Event::kNoteOnEvent) << "a velocity of 0 stays a note on";

  const uint8_t noteOff[4] = {0x81, 60, 0, 1};
  ZVst3MIDIToEvent(3, noteOff, e);
  EXPECT_EQ(e.type, Event::kNoteOffEvent);
  EXPECT_EQ(e.noteOff.channel, 1);
  EXPECT_EQ(e.noteOff.noteId, -1);

  const uint8_t controller[4] = {0xB3, 0x07, 0x64, 0x00};
  ZVst3MIDIToEvent(0, controller, e);
  EXPECT_EQ(e.type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(e.midiCCOut.controlNumber, 7);
  EXPECT_EQ(e.midiCCOut.channel, 3);
  EXPECT_EQ(e.midiCCOut.value, 100);

  // The bend stays split in its two data bytes, low seven bits in value and high seven in value2.
  // Here that is 0x40 * 128 + 1 = 8193, one above the centre.
  const uint8_t bend[4] = {0xE5, 0x01, 0x40, 0x00};
  ZVst3MIDIToEvent(0, bend, e);
  EXPECT_EQ(e.type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(e.midiCCOut.controlNumber, kPitchBend);
  EXPECT_EQ(e.midiCCOut.channel, 5);
  EXPECT_EQ(e.midiCCOut.value, 1);
  EXPECT_EQ(e.midiCCOut.value2, 0x40);
}

TEST(Vst3AdapterMidi, OtherMessagesTravelAsDataInsideTheirRecord) {
  const uint8_t program[4] = {0xC4, 0x09, 0x00, 0x00};
  Event e{};
  ZVst3MIDIToEvent(5, program, e);
  ASSERT_EQ(e.type, Event::kDataEvent);
  EXPECT_EQ(e.data.size, 4u);
  EXPECT_EQ(e.data.type, DataEvent::kMidiSysEx);
  // The bytes must lie wholly inside the event, so they live as long as it does and need no buffer
  // of their own. A plain copy of the event would still point into the first one, so the pointer
  // has to be set again for a copy.
  const auto* begin = reinterpret_cast<const uint8_t*>(&e);
  EXPECT_GE(e.data.bytes, begin);
  EXPECT_LE(e.data.bytes + 4, begin + sizeof e);
  EXPECT_EQ(std::memcmp(e.data.bytes, program, 4), 0);
}

TEST(Vst3AdapterMidi, TransportTakesOnlyWhatTheFlagsSay) {
  ZTransportInfo t;
  t.TransportFlags = 0x80;  // an owner's bit survives
  ZVst3FillTransport(t, nullptr);
  EXPECT_EQ(t.Tempo, -1.0);
  EXPECT_EQ(t.SamplePosition, -1);
  EXPECT_EQ(t.TransportFlags, 0x80);

  // Every field gets a telling value while state is 0, so a field taken over without its flag
  // shows up in the checks below.
  ProcessContext c{};
  c.projectTimeSamples = 4800;
  c.tempo = 120.0;
  c.projectTimeMusic = 8.25;
  c.timeSigNumerator = 6;
  c.timeSigDenominator = 8;
  c.barPositionMusic = 7.3;
  c.cycleStartMusic = 4.0;
  c.cycleEndMusic = 12.0;
  c.state = 0;
  ZVst3FillTransport(t, &c);
  EXPECT_EQ(t.SamplePosition, 4800) << "the sample position needs no flag";
  EXPECT_EQ(t.Tempo, -1.0);
  EXPECT_EQ(t.PPQPosition, -1.0);
  EXPECT_EQ(t.BarStartPPQ, -1.0);
  EXPECT_EQ(t.CycleStartPPQ, -1.0);
  EXPECT_FALSE(t.IsPlaying());

  // The bar start is put on the grid of the signature's denominator. For 6/8 a step is 4 / 8 = 0.5
  // quarter notes, and 7.3 / 0.5 = 14.6 rounds to 15 steps, which is 7.5.
  c.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid | ProcessContext::kTimeSigValid |
            ProcessContext::kBarPositionValid | ProcessContext::kCycleActive | ProcessContext::kPlaying;
  ZVst3FillTransport(t, &c);
  EXPECT_EQ(t.Tempo, 120.0);
  EXPECT_EQ(t.PPQPosition, 8.25);
  EXPECT_EQ(t.TimeSigNumerator, 6);
  EXPECT_EQ(t.TimeSigDenominator, 8);
  EXPECT_EQ(t.BarStartPPQ, 7.5) << "on the grid of eighths";
  EXPECT_EQ(t.CycleStartPPQ, 4.0);
  EXPECT_EQ(t.CycleEndPPQ, 12.0);
  EXPECT_TRUE(t.IsPlaying());
}

TEST(Vst3AdapterMidi, TransportEdgeValues) {
  struct Case {
    const char* what;
    uint32 flags;
    double tempo;
    int32 numerator, denominator;
    double bar, cycleStart, cycleEnd;
    double expectTempo, expectBar, expectCycleStart;
    int32 expectNumerator, expectDenominator;
  };
  const uint32 all = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid |
                     ProcessContext::kCycleActive;
  // For 16ths the step is 0.25: 1.125 is 4.5 steps, rounded to the even 4, so 1.0. Without a valid
  // signature 4/4 is used whatever the fields say, and 2.5 becomes 2.0. A denominator raised to 1
  // does not widen the grid to whole notes: 3.0 stays 3.0, where a step of 4 would give 4.0.
  const Case cases[] = {
      {"3/4 bar on quarter notes", all, 90.0, 3, 4, 7.3, 0.0, 4.0, 90.0, 7.0, 0.0, 3, 4},
      {"tempo of 1 is not given", all, 1.0, 4, 4, 2.0, 0.0, 4.0, -1.0, 2.0, 0.0, 4, 4},
      {"cycle end equal to its start", all, 100.0, 4, 4, 0.0, 4.0, 4.0, 100.0, 0.0, -1.0, 4, 4},
      {"a time signature of 0 is raised to 1", all, 100.0, 0, -2, 3.0, 0.0, 1.0, 100.0, 3.0, 0.0, 1, 1},
      {"halves round to even: 16ths", all, 100.0, 7, 16, 1.125, 0.0, 1.0, 100.0, 1.0, 0.0, 7, 16},
      {"no time signature: quarter grid", all & ~ProcessContext::kTimeSigValid, 100.0, 6, 8, 2.5, 0.0, 1.0, 100.0, 2.0,
       0.0, 4, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProcessContext c{};
    c.state = k.flags;
    c.tempo = k.tempo;
    c.timeSigNumerator = k.numerator;
    c.timeSigDenominator = k.denominator;
    c.barPositionMusic = k.bar;
    c.cycleStartMusic = k.cycleStart;
    c.cycleEndMusic = k.cycleEnd;
    // A new record for each row keeps an expected -1 from being confused with a value left by the
    // row before.
    ZTransportInfo t;
    ZVst3FillTransport(t, &c);
    EXPECT_EQ(t.Tempo, k.expectTempo);
    EXPECT_EQ(t.BarStartPPQ, k.expectBar);
    EXPECT_EQ(t.CycleStartPPQ, k.expectCycleStart);
    EXPECT_EQ(t.TimeSigNumerator, k.expectNumerator);
    EXPECT_EQ(t.TimeSigDenominator, k.expectDenominator);
  }
}

}  // namespace

}  // namespace vst3_adapter_midi_test
