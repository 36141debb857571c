// The MIDI processor that every plug-in object is: the base with its
// transport copy and processing rate, which place decoded events in
// musical time.
//
//   ProcessMIDIEvent     decodes a raw message into the typed operations;
//                        true when the message was handled
//   UpdateTransportInfo  takes a host record into the transport copy,
//                        continuing what the host leaves out and deriving
//                        the jump and play-state bits
//   ResetTransport       the copy's state after a set-up
//   AdvanceTransport     moves the copy on by one sub-block
//   BeatAt               the beat position of a sub-block offset
//
// Runs on the audio thread: decoding costs a few branches and one typed
// call; the transport operations are a handful of arithmetic steps. A
// complete record (the copy every hosting module hands each child, some
// twenty a host block) is taken inline where the chain copies it, about
// forty instructions with no call; other records take the field-by-field
// rule out of line.
#pragma once

#include <cstdint>

#include "plugin/ZMIDIProcessorBase.h"
#include "plugin/ZTransportInfo.h"

class ZMIDIProcessor : public ZMIDIProcessorBase {
 public:
  // Tempo 120, beat and bar position 0, no sample position, rate 48000.
  ZMIDIProcessor();

  bool ProcessMIDIEvent(int32_t offset, const uint8_t* message);

  // hostRate: the host's sample rate, by which the beat position of a block
  // the host gives none for is continued.
  void UpdateTransportInfo(const ZTransportInfo& host, double hostRate) {
    const bool complete = host.Tempo >= 0.0 && host.SamplePosition >= 0 && host.PPQPosition >= 0.0 &&
                          host.TimeSigNumerator > 0 && host.TimeSigDenominator > 0 && host.BarStartPPQ >= 0.0;
    if (!complete) [[unlikely]] {
      TakeIncompleteRecord(host, hostRate);
      return;
    }
    ZTransportInfo& p = Transport;
    p.Tempo = host.Tempo;
    p.PPQPosition = host.PPQPosition;
    p.BarStartPPQ = host.BarStartPPQ;
    p.SamplePosition = host.SamplePosition;
    p.TimeSigNumerator = host.TimeSigNumerator;
    p.TimeSigDenominator = host.TimeSigDenominator;
    p.CycleStartPPQ = host.CycleStartPPQ;
    p.CycleEndPPQ = host.CycleEndPPQ;
    TakeFlags(host);
  }
  void ResetTransport();
  // length in processing-rate samples.
  void AdvanceTransport(int32_t length);
  double BeatAt(int32_t offset) const { return Transport.PPQPosition + offset * Transport.Tempo / (60.0 * SampleRate); }

  ZTransportInfo Transport;
  double SampleRate = 48000.0;  // the processing rate
  // The beat position of the last block start taken from a host record
  // (also where the next incomplete record continues from).
  double PreviousPPQPosition = -1.0;
  // Host samples of the previous block through the chain; the chain stores
  // it right after each copy.
  int32_t PreviousBlockLength = 0;

 private:
  // The record's rule field by field: each field taken where the host gives
  // it, else continued from the copy and where the previous block started.
  [[gnu::noinline]] void TakeIncompleteRecord(const ZTransportInfo& host, double hostRate);
  // The play and jump bits from the host's and the copy's own, then where
  // this block starts, for the next. Branch-free: bit 0 playing, 1 jumped
  // (the host's, or a move of more than two beats), 2 play state changed
  // (the host's, or playing other than before); the owner's bits 3 to 7
  // stay.
  void TakeFlags(const ZTransportInfo& host) {
    static_assert(ZTransportInfo::kPlaying == 1 && ZTransportInfo::kPositionJumped == 2 &&
                  ZTransportInfo::kPlayStateChanged == 4 && ZTransportInfo::kTransportBits == 7);
    ZTransportInfo& p = Transport;
    const uint32_t own = p.TransportFlags;
    const uint32_t differ = own ^ host.TransportFlags;
    const uint32_t jumped = __builtin_fabs(PreviousPPQPosition - p.PPQPosition) > 2.0 ? 2u : 0u;
    // own ^ (differ & 7): the host's three bits under the owner's five.
    p.TransportFlags = static_cast<uint8_t>((own ^ (differ & 7u)) | ((differ << 2) & 4u) | jumped);
    PreviousPPQPosition = p.PPQPosition;
    blockStartSample_ = p.SamplePosition;
  }

  // Where the previous block started, for hosts that leave positions out
  // (its beat position is PreviousPPQPosition).
  int64_t blockStartSample_ = -1;
};
