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
// call; the transport operations are a handful of arithmetic steps.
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
  void UpdateTransportInfo(const ZTransportInfo& host, double hostRate);
  void ResetTransport();
  // length in processing-rate samples.
  void AdvanceTransport(int32_t length);
  double BeatAt(int32_t offset) const { return Transport.PPQPosition + offset * Transport.Tempo / (60.0 * SampleRate); }

  ZTransportInfo Transport;
  double SampleRate = 48000.0;  // the processing rate
  // The beat position of the last block start taken from a host record.
  double PreviousPPQPosition = -1.0;
  // Host samples of the previous block through the chain; the chain stores
  // it right after each copy.
  int32_t PreviousBlockLength = 0;

 private:
  // Where the previous block started, for hosts that leave positions out.
  int64_t blockStartSample_ = -1;
  double blockStartPPQ_ = -1.0;
};
