// Basic types, result codes and constants of the VST3 binary interface on
// Linux x86-64, and the 16-byte identifiers of interfaces and classes.
//
//   Uid         a 16-byte identifier built from its four 32-bit words, each
//               stored most significant byte first (the Linux layout), or
//               from 16 raw bytes; converts to the TUID pointer that the
//               interface methods take
//   IsSameUid   16-byte equality of two identifiers (null equals nothing)
//
// Everything here is fixed by the interface: the values are what a host on
// this platform expects, not choices of ours.
#pragma once

#include <cstdint>
#include <cstring>

namespace vst3 {

using int8 = char;
using uint8 = uint8_t;
using uchar = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TSize = int64_t;
using TPtrInt = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using tchar = char16_t;
using FIDString = const char8*;
using CString = const char8*;
using UCoord = int32_t;
using TChar = char16_t;
using TUID = char[16];
using String128 = TChar[128];

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using ParamID = uint32;
using ParamValue = double;
using CtrlNumber = int16;
using TQuarterNotes = double;
using TSamples = int64;
using ColorSpec = uint32;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using KnobMode = int32;

// Result codes; the Linux values, not the Windows HRESULTs.
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;

constexpr ParamID kNoParamId = 0xFFFFFFFFu;
constexpr ParamID kMinParamId = 0;
constexpr ParamID kMaxParamId = 0x7FFFFFFFu;
constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;
constexpr int32 kAllProgramInvalid = -1;

constexpr const char* kVstAudioEffectClass = "Audio Module Class";
constexpr const char* kVstComponentControllerClass = "Component Controller Class";
constexpr const char* kPlatformStringLinux = "Linux";

struct Uid {
  char bytes[16];

  // The four words as the interface definitions write them.
  constexpr Uid(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
      : bytes{Byte(l1, 24), Byte(l1, 16), Byte(l1, 8), Byte(l1, 0), Byte(l2, 24), Byte(l2, 16),
              Byte(l2, 8),  Byte(l2, 0),  Byte(l3, 24), Byte(l3, 16), Byte(l3, 8), Byte(l3, 0),
              Byte(l4, 24), Byte(l4, 16), Byte(l4, 8), Byte(l4, 0)} {}

  // Sixteen raw bytes in memory order.
  static constexpr Uid FromBytes(const uint8 (&raw)[16]) {
    auto word = [&raw](int i) {
      return (uint32(raw[i]) << 24) | (uint32(raw[i + 1]) << 16) | (uint32(raw[i + 2]) << 8) | uint32(raw[i + 3]);
    };
    return Uid(word(0), word(4), word(8), word(12));
  }

  constexpr operator const char*() const { return bytes; }
  bool operator==(const Uid& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }

 private:
  static constexpr char Byte(uint32 word, int shift) { return static_cast<char>(static_cast<uint8>(word >> shift)); }
};
static_assert(sizeof(Uid) == 16);

inline bool IsSameUid(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::memcmp(a, b, 16) == 0;
}

}  // namespace vst3
