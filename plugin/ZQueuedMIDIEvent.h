// One queued MIDI message with its position, eight bytes.
//
// SampleOffset counts processing-rate samples (host offset times the
// oversampling factor plus half the oversampler's latency) from the start
// of the current sub-block; it falls as sub-blocks pass, and 0 or less means
// the event is due. Message holds status, first data byte, second data byte
// and a fourth byte (0 for ordinary channel messages).
//
// The same record as one 64-bit word: the offset in the low 32 bits, the
// message bytes in bits 32-39, 40-47, 48-55 and 56-63.
//
//   Make      builds a record from an offset and up to four bytes
//   ToWord    the 64-bit word form
//   FromWord  the record of a 64-bit word
//   IsDue     offset 0 or less
#pragma once

#include <cstdint>

struct ZQueuedMIDIEvent {
  int32_t SampleOffset = 0;
  uint8_t Message[4] = {0, 0, 0, 0};

  static ZQueuedMIDIEvent Make(int32_t offset, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0,
                               uint8_t data3 = 0) {
    ZQueuedMIDIEvent e;
    e.SampleOffset = offset;
    e.Message[0] = status;
    e.Message[1] = data1;
    e.Message[2] = data2;
    e.Message[3] = data3;
    return e;
  }

  uint64_t ToWord() const {
    return static_cast<uint64_t>(static_cast<uint32_t>(SampleOffset)) | static_cast<uint64_t>(Message[0]) << 32 |
           static_cast<uint64_t>(Message[1]) << 40 | static_cast<uint64_t>(Message[2]) << 48 |
           static_cast<uint64_t>(Message[3]) << 56;
  }

  static ZQueuedMIDIEvent FromWord(uint64_t word) {
    return Make(static_cast<int32_t>(static_cast<uint32_t>(word)), static_cast<uint8_t>(word >> 32),
                static_cast<uint8_t>(word >> 40), static_cast<uint8_t>(word >> 48), static_cast<uint8_t>(word >> 56));
  }

  bool IsDue() const { return SampleOffset <= 0; }
};

static_assert(sizeof(ZQueuedMIDIEvent) == 8, "a queued MIDI event is one 8-byte record");
