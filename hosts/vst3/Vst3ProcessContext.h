// The host's transport record of one block.
//
//   ProcessContext  state flags, rate, positions in samples and quarter
//                   notes, bar, cycle, tempo, time signature, chord, SMPTE
//                   and clock; a field counts only when its flag is set
//   Chord, FrameRate
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3Types.h"

namespace vst3 {

struct Chord {
  enum Masks : int16 { kChordMask = 0x0FFF, kReservedMask = static_cast<int16>(0xF000) };

  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};
static_assert(sizeof(Chord) == 4);
static_assert(offsetof(Chord, rootNote) == 1);
static_assert(offsetof(Chord, chordMask) == 2);

struct FrameRate {
  enum FrameRateFlags : uint32 { kPullDownRate = 1, kDropRate = 2 };

  uint32 framesPerSecond;
  uint32 flags;
};
static_assert(sizeof(FrameRate) == 8);
static_assert(offsetof(FrameRate, flags) == 4);

struct ProcessContext {
  enum StatesAndFlags : uint32 {
    kPlaying = 1u << 1,
    kCycleActive = 1u << 2,
    kRecording = 1u << 3,
    kSystemTimeValid = 1u << 8,
    kContTimeValid = 1u << 17,
    kProjectTimeMusicValid = 1u << 9,
    kBarPositionValid = 1u << 11,
    kCycleValid = 1u << 12,
    kTempoValid = 1u << 10,
    kTimeSigValid = 1u << 13,
    kChordValid = 1u << 18,
    kSmpteValid = 1u << 14,
    kClockValid = 1u << 15,
  };

  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;               // nanoseconds
  TSamples continousTimeSamples;  // spelled as the interface spells it
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;  // beats per minute
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;  // 1/80 of a frame
  FrameRate frameRate;
  int32 samplesToNextClock;
};
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, systemTime) == 24);
static_assert(offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84);
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);

}  // namespace vst3
