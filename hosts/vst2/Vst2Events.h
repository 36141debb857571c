// Event records of the VST2 interface: the list a host passes with
// effProcessEvents (and a plug-in with audioMasterProcessEvents), the
// generic event header and the MIDI and SysEx events.
//
//   VstEvent           32-byte header every event starts with
//   VstEvents          count, reserved word, then one pointer per event;
//                      declared with two slots, the sender allocates as
//                      many as it needs
//   VstMidiEvent       32 bytes, up to three MIDI bytes
//   VstMidiSysexEvent  48 bytes, points to the sender's SysEx dump
#pragma once

#include <cstddef>

#include "hosts/vst2/Vst2Types.h"

namespace vst2 {

enum VstEventTypes : VstInt32 {
  kVstMidiType = 1,
  kVstAudioType = 2,      // deprecated
  kVstVideoType = 3,      // deprecated
  kVstParameterType = 4,  // deprecated
  kVstTriggerType = 5,    // deprecated
  kVstSysExType = 6
};

enum VstMidiEventFlags : VstInt32 {
  kVstMidiEventIsRealtime = 1 << 0  // played live, not from a track
};

struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;     // size of the concrete record
  VstInt32 deltaFrames;  // sample offset in the current block
  VstInt32 flags;
  char data[16];
};
static_assert(sizeof(VstEvent) == 32);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, data) == 16);

struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;  // 0
  VstEvent* events[2];
};
static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);

// The event pointers of a list: the declared two slots are the start of as
// many as numEvents says (the host allocates the rest behind them), so they
// are read through a pointer, never indexed as the two-slot array.
inline VstEvent* const* EventPointers(const VstEvents& list) { return list.events; }

// Bytes a VstEvents list needs for n event pointers (at least the declared
// two slots).
constexpr std::size_t VstEventsByteSize(std::size_t n) {
  return offsetof(VstEvents, events) + (n < 2 ? 2 : n) * sizeof(VstEvent*);
}

struct VstMidiEvent {
  VstInt32 type;      // kVstMidiType
  VstInt32 byteSize;  // 32
  VstInt32 deltaFrames;
  VstInt32 flags;       // VstMidiEventFlags
  VstInt32 noteLength;  // frames, 0 if unknown
  VstInt32 noteOffset;  // frames into the note, 0 if unknown
  char midiData[4];     // status and up to two data bytes; byte 3 is 0
  char detune;          // -64..+63 cents
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);

struct VstMidiSysexEvent {
  VstInt32 type;      // kVstSysExType
  VstInt32 byteSize;  // 48
  VstInt32 deltaFrames;
  VstInt32 flags;      // 0
  VstInt32 dumpBytes;  // length of sysexDump
  VstIntPtr resvd1;    // 0
  char* sysexDump;
  VstIntPtr resvd2;  // 0
};
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 24);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 40);

}  // namespace vst2
