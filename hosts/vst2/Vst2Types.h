// Basic types and fixed values of the VST2 binary interface on Linux x86-64.
//
//   VstInt16, VstInt32, VstIntPtr   the interface's integer widths
//   CCONST         packs four characters into a 32-bit code, first
//                  character in the most significant byte (magic, ids)
//   kEffectMagic   'VstP', the first word of every effect record
//   kVstVersion    2400, the interface version we implement (2.4)
//   kVstMax...Len  sizes of the text buffers that text requests fill,
//                  counting the terminating zero
//   VstPlugCategory, VstProcessLevels, VstAutomationStates,
//   VstHostLanguage, VstProcessPrecision   enumerations answered or
//                  asked across the interface
//
// Everything here is fixed by the interface: the values are what a host on
// this platform expects, not choices of ours.
#pragma once

#include <cstdint>

namespace vst2 {

using VstInt16 = int16_t;
using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

static_assert(sizeof(VstInt16) == 2 && sizeof(VstInt32) == 4 && sizeof(VstIntPtr) == 8,
              "the interface is declared for x86-64 only");
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

constexpr VstInt32 CCONST(char a, char b, char c, char d) {
  return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                               (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                               (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                               static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = CCONST('V', 's', 't', 'P');
static_assert(kEffectMagic == 0x56737450);

constexpr VstInt32 kVstVersion = 2400;

constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxNameLen = 64;
constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;
constexpr int kVstMaxCategLabelLen = 24;
constexpr int kVstMaxFileNameLen = 100;

enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategAnalysis = 3,
  kPlugCategMastering = 4,
  kPlugCategSpacializer = 5,
  kPlugCategRoomFx = 6,
  kPlugSurroundFx = 7,
  kPlugCategRestoration = 8,
  kPlugCategOfflineProcess = 9,
  kPlugCategShell = 10,
  kPlugCategGenerator = 11,
  kPlugCategMaxCount = 12
};

enum VstProcessLevels : VstInt32 {
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser = 1,      // user-interface thread
  kVstProcessLevelRealtime = 2,  // audio thread
  kVstProcessLevelPrefetch = 3,
  kVstProcessLevelOffline = 4
};

enum VstAutomationStates : VstInt32 {
  kVstAutomationUnsupported = 0,
  kVstAutomationOff = 1,
  kVstAutomationRead = 2,
  kVstAutomationWrite = 3,
  kVstAutomationReadWrite = 4
};

enum VstHostLanguage : VstInt32 {
  kVstLangEnglish = 1,
  kVstLangGerman = 2,
  kVstLangFrench = 3,
  kVstLangItalian = 4,
  kVstLangSpanish = 5,
  kVstLangJapanese = 6
};

enum VstProcessPrecision : VstInt32 {
  kVstProcessPrecision32 = 0,
  kVstProcessPrecision64 = 1
};

}  // namespace vst2
