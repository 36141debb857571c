// The host's timing for one block: tempo, musical and sample position, time
// signature, loop and play state.
//
// Adapters reset a record before each block and overwrite what their host
// gives; a negative value (0 or less for the time signature) means "not
// given". Beat positions count quarter notes whatever the denominator.
//
//   Reset   the not-given state: tempo and positions -1, 4/4, no loop, the
//           three low flag bits cleared (the owner's upper bits stay)
#pragma once

#include <cstdint>

struct ZTransportInfo {
  enum Flag : uint8_t {
    kPlaying = 0x01,
    kPositionJumped = 0x02,
    kPlayStateChanged = 0x04,
    // Bits 0x08 to 0x80 belong to the record's owner.
    kTransportBits = kPlaying | kPositionJumped | kPlayStateChanged,
  };

  void Reset() {
    Tempo = -1.0;
    PPQPosition = -1.0;
    BarStartPPQ = -1.0;
    SamplePosition = -1;
    TimeSigNumerator = 4;
    TimeSigDenominator = 4;
    CycleStartPPQ = -1.0;
    CycleEndPPQ = -1.0;
    TransportFlags = static_cast<uint8_t>(TransportFlags & ~kTransportBits);
  }

  bool IsPlaying() const { return (TransportFlags & kPlaying) != 0; }
  bool HasJumped() const { return (TransportFlags & kPositionJumped) != 0; }
  bool PlayStateChanged() const { return (TransportFlags & kPlayStateChanged) != 0; }

  double Tempo = -1.0;        // quarter notes per minute
  double PPQPosition = -1.0;  // first sample of the block, in quarter notes
  double BarStartPPQ = -1.0;  // start of the current bar, in quarter notes
  int64_t SamplePosition = -1;
  int32_t TimeSigNumerator = 4;
  int32_t TimeSigDenominator = 4;
  double CycleStartPPQ = -1.0;  // -1: no loop
  double CycleEndPPQ = -1.0;
  uint8_t TransportFlags = 0;
};
