// Note and MIDI events of a block and the host's event lists.
//
//   Event       48 bytes: bus index, sample offset, position in quarter
//               notes, flags, type, then the payload of that type
//   NoteOnEvent, NoteOffEvent, DataEvent, PolyPressureEvent,
//   NoteExpressionValueEvent, NoteExpressionIntValueEvent,
//   NoteExpressionTextEvent, ChordEvent, ScaleEvent, LegacyMIDICCOutEvent
//   IEventList  getEventCount, getEvent (copies into the caller's record),
//               addEvent (the list copies the record)
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;

// Four 4-byte fields after two 2-byte ones leave no padding, giving 20 bytes.
struct NoteOnEvent {
  int16 channel;
  int16 pitch;     // 0..127, 69 = A3 at 440 Hz
  // A relative offset: 50 raises the note by a quarter tone.
  float tuning;    // cents
  float velocity;  // 0..1
  int32 length;    // frames, optional
  // Later note-off, pressure and expression events name the note by this id. With -1, only channel
  // and pitch can identify it.
  int32 noteId;    // -1 when none
};
static_assert(sizeof(NoteOnEvent) == 20);
static_assert(offsetof(NoteOnEvent, pitch) == 2);
static_assert(offsetof(NoteOnEvent, tuning) == 4);
static_assert(offsetof(NoteOnEvent, velocity) == 8);
static_assert(offsetof(NoteOnEvent, length) == 12);
static_assert(offsetof(NoteOnEvent, noteId) == 16);

// Not a prefix of NoteOnEvent: offset 4 holds velocity here but tuning there. Only channel and
// pitch line up, so read the member that matches the type.
struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};
static_assert(sizeof(NoteOffEvent) == 16);
static_assert(offsetof(NoteOffEvent, velocity) == 4);
static_assert(offsetof(NoteOffEvent, noteId) == 8);
static_assert(offsetof(NoteOffEvent, tuning) == 12);

struct DataEvent {
  enum DataTypes : uint32 { kMidiSysEx = 0 };

  // Length in bytes of the block that bytes points at.
  uint32 size;
  uint32 type;
  // Copying the event copies this pointer, not the block, so the memory must stay valid while a
  // copy may still be read.
  const uint8* bytes;
};
static_assert(sizeof(DataEvent) == 16);
static_assert(offsetof(DataEvent, type) == 4);
static_assert(offsetof(DataEvent, bytes) == 8);

struct PolyPressureEvent {
  int16 channel;
  int16 pitch;
  float pressure;
  int32 noteId;
};
static_assert(sizeof(PolyPressureEvent) == 12);
static_assert(offsetof(PolyPressureEvent, pressure) == 4);
static_assert(offsetof(PolyPressureEvent, noteId) == 8);

// Has no channel or pitch, so noteId is the only link to the note being shaped.
struct NoteExpressionValueEvent {
  NoteExpressionTypeID typeId;
  int32 noteId;
  NoteExpressionValue value;
};
static_assert(sizeof(NoteExpressionValueEvent) == 16);
static_assert(offsetof(NoteExpressionValueEvent, noteId) == 4);
static_assert(offsetof(NoteExpressionValueEvent, value) == 8);

// Same size and offsets as the floating-point variant, but the last 8 bytes are an integer. Only
// Event::type tells them apart; mixing them up would reinterpret the bits of a double.
struct NoteExpressionIntValueEvent {
  NoteExpressionTypeID typeId;
  int32 noteId;
  uint64 value;
};
static_assert(sizeof(NoteExpressionIntValueEvent) == 16);
static_assert(offsetof(NoteExpressionIntValueEvent, value) == 8);

struct NoteExpressionTextEvent {
  NoteExpressionTypeID typeId;
  int32 noteId;
  // Counts UTF-16 units, not bytes. Four bytes of padding follow, because the pointer must start
  // at a multiple of 8.
  uint32 textLen;
  const TChar* text;
};
// The largest payload: its 24 bytes determine the size of the union in Event.
static_assert(sizeof(NoteExpressionTextEvent) == 24);
static_assert(offsetof(NoteExpressionTextEvent, textLen) == 8);
static_assert(offsetof(NoteExpressionTextEvent, text) == 16);

// Four 16-bit fields fill the first 8 bytes, so the pointer follows without padding.
struct ChordEvent {
  int16 root;
  int16 bassNote;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};
static_assert(sizeof(ChordEvent) == 16);
static_assert(offsetof(ChordEvent, bassNote) == 2);
static_assert(offsetof(ChordEvent, mask) == 4);
static_assert(offsetof(ChordEvent, textLen) == 6);
static_assert(offsetof(ChordEvent, text) == 8);

// With no bass note, the 16-bit fields end at 6 and two padding bytes precede the pointer. mask
// and textLen thus sit 2 bytes earlier than in ChordEvent.
struct ScaleEvent {
  int16 root;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};
static_assert(sizeof(ScaleEvent) == 16);
static_assert(offsetof(ScaleEvent, mask) == 2);
static_assert(offsetof(ScaleEvent, textLen) == 4);
static_assert(offsetof(ScaleEvent, text) == 8);

struct LegacyMIDICCOutEvent {
  // Unsigned because the numbers go up to 132, beyond the range of int8.
  uint8 controlNumber;  // ControllerNumbers
  int8 channel;
  int8 value;
  // Second data byte, for messages that need two, such as pitch bend.
  int8 value2;
};
static_assert(sizeof(LegacyMIDICCOutEvent) == 4);
static_assert(offsetof(LegacyMIDICCOutEvent, channel) == 1);
static_assert(offsetof(LegacyMIDICCOutEvent, value) == 2);
static_assert(offsetof(LegacyMIDICCOutEvent, value2) == 3);

// A tagged union: type says which payload is valid, so set it together with the payload and test
// it before reading one.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1, kUserReserved1 = 0x4000, kUserReserved2 = 0x8000 };
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    kNoteExpressionIntValueEvent = 8,
    // The top of the uint16 range, far from the consecutive numbers, so a table indexed by type
    // needs a special case for it.
    kLegacyMIDICCOutEvent = 65535,
  };

  int32 busIndex;
  // In a block of 512 frames, valid offsets are 0..511.
  int32 sampleOffset;  // frames from the start of the block
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    NoteExpressionValueEvent noteExpressionValue;
    NoteExpressionIntValueEvent noteExpressionIntValue;
    NoteExpressionTextEvent noteExpressionText;
    ChordEvent chord;
    ScaleEvent scale;
    LegacyMIDICCOutEvent midiCCOut;
  };
};
// type ends at 20 and the union, holding pointers and doubles, aligns to 24; adding the 24-byte
// payload gives 48. A larger payload would change the stride of event arrays.
static_assert(sizeof(Event) == 48);
static_assert(alignof(Event) == 8);
static_assert(offsetof(Event, sampleOffset) == 4);
static_assert(offsetof(Event, ppqPosition) == 8);
static_assert(offsetof(Event, flags) == 16);
static_assert(offsetof(Event, type) == 18);
static_assert(offsetof(Event, noteOn) == 24);
static_assert(offsetof(Event, midiCCOut) == 24);

class IEventList : public FUnknown {
 public:
  static constexpr Uid iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};

  virtual int32 getEventCount() = 0;
  // Valid indexes are 0 to getEventCount() - 1. Check the result before using e, since a failed
  // call need not have filled it.
  virtual tresult getEvent(int32 index, Event& e) = 0;
  // Takes a non-const reference, so a temporary cannot be passed; build the event in a local
  // variable first.
  virtual tresult addEvent(Event& e) = 0;
};

}  // namespace vst3
