// The record handed to the note operations of the MIDI processors.
//
// The decoder fills the first six fields; the processor that counts the
// note fills the three out fields before its own note operation runs, so a
// record always carries the counts of the processor it reaches.
#pragma once

#include <cstdint>

struct ZMIDINote {
  enum Kind : uint8_t { kNoteOff = 0, kNoteOn = 1, kPressure = 2 };
  // Note number of channel pressure (no particular note).
  static constexpr int8_t kChannelPressure = -1;

  int32_t SampleOffset = 0;  // processing-rate samples into the sub-block
  double BeatPosition = 0;   // quarter notes
  int8_t Channel = 0;        // 0..15
  int8_t Note = 0;           // 0..127, or kChannelPressure
  uint8_t Kind = kNoteOff;
  double Value = 0;  // velocity or pressure, 0..1

  int32_t NoteCount = 0;     // out: held count of this note on its channel
  int32_t ChannelCount = 0;  // out: held notes on the channel
  // out: note-off: 1 while a pedal keeps the note sounding; note-on: the
  // sustain state.
  uint8_t PedalHeld = 0;
};
