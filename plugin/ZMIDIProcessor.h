// The MIDI processor that every plug-in object is: the base with its
// transport copy and processing rate, which place decoded events in
// musical time.
//
//   ProcessMIDIEvent     decodes a raw message into the typed operations;
//                        true when the message was handled
//   UpdateTransportInfo  takes a host record into the transport copy,
//                        continuing what the host leaves out and deriving
//                        the jump and play-state bits
//   IsCompleteRecord     whether a record gives every field
//   TakeTransport        UpdateTransportInfo for a record whose
//                        completeness its giver asked once for all it
//                        hands the record to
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
    if (!IsCompleteRecord(host)) [[unlikely]] {
      TakeIncompleteRecord(host, hostRate);
      return;
    }
    TakeCompleteRecord(host);
  }
  // complete: IsCompleteRecord(host), asked by the record's giver (a host
  // handing its own copy to each of its modules asks once a run list, not
  // every module again: six compares and branches fewer a module).
  [[gnu::always_inline]] void TakeTransport(const ZTransportInfo& host, double hostRate, bool complete) {
    if (complete) TakeCompleteRecord(host);
    else UpdateTransportInfo(host, hostRate);
  }
  static bool IsCompleteRecord(const ZTransportInfo& r) {
    return r.Tempo >= 0.0 && r.SamplePosition >= 0 && r.PPQPosition >= 0.0 && r.TimeSigNumerator > 0 &&
           r.TimeSigDenominator > 0 && r.BarStartPPQ >= 0.0;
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
  // A record that gives every field: each one taken, then the flags.
  [[gnu::always_inline]] void TakeCompleteRecord(const ZTransportInfo& host) {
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
  // The record's rule field by field: each field taken where the host gives
  // it, else continued from the copy and where the previous block started.
  [[gnu::noinline]] void TakeIncompleteRecord(const ZTransportInfo& host, double hostRate);
  // The play and jump bits from the host's and the copy's own, then where
  // this block starts, for the next. Branch-free: bit 0 playing, 1 jumped
  // (the host's, or a move of more than two beats), 2 play state changed
  // (the host's, or playing other than before); the owner's bits 3 to 7
  // stay.
  [[gnu::always_inline]] void TakeFlags(const ZTransportInfo& host) {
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
