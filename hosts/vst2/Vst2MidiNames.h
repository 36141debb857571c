// Records of the MIDI naming requests (effGetMidiProgramName,
// effGetMidiProgramCategory, effGetMidiKeyName).
//
//   MidiProgramName      80 bytes
//   MidiProgramCategory  76 bytes
//   MidiKeyName          80 bytes: the host fills program index and key
//                        number, the plug-in the key name
#pragma once

#include <cstddef>

#include "hosts/vst2/Vst2Types.h"

namespace vst2 {

enum VstMidiProgramNameFlags : VstInt32 {
  kMidiIsOmni = 1
};

struct MidiProgramName {
  VstInt32 thisProgramIndex;
  char name[kVstMaxNameLen];
  char midiProgram;
  char midiBankMsb;
  char midiBankLsb;
  char reserved;
  VstInt32 parentCategoryIndex;
  VstInt32 flags;  // VstMidiProgramNameFlags
};
static_assert(sizeof(MidiProgramName) == 80);
static_assert(offsetof(MidiProgramName, name) == 4);
static_assert(offsetof(MidiProgramName, midiProgram) == 68);
static_assert(offsetof(MidiProgramName, parentCategoryIndex) == 72);
static_assert(offsetof(MidiProgramName, flags) == 76);

struct MidiProgramCategory {
  VstInt32 thisCategoryIndex;
  char name[kVstMaxNameLen];
  VstInt32 parentCategoryIndex;
  VstInt32 flags;
};
static_assert(sizeof(MidiProgramCategory) == 76);
static_assert(offsetof(MidiProgramCategory, parentCategoryIndex) == 68);
static_assert(offsetof(MidiProgramCategory, flags) == 72);

struct MidiKeyName {
  VstInt32 thisProgramIndex;
  VstInt32 thisKeyNumber;
  char keyName[kVstMaxNameLen];
  VstInt32 reserved;
  VstInt32 flags;
};
static_assert(sizeof(MidiKeyName) == 80);
static_assert(offsetof(MidiKeyName, thisKeyNumber) == 4);
static_assert(offsetof(MidiKeyName, keyName) == 8);
static_assert(offsetof(MidiKeyName, reserved) == 72);
static_assert(offsetof(MidiKeyName, flags) == 76);

}  // namespace vst2
