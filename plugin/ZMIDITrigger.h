// Restarts its owner (a modulator) on MIDI notes that match its settings:
// note on or off, first or last note, velocity, channel and note windows.
//
// The trigger is a MIDI processor of its own, a receiver of the plug-in's
// processor, so the counts it tests are its own tallies.
//
//   ProcessNote        tests a counted note and calls Trigger on a match;
//                      an owner's override calls it first
//   Trigger            the owner's action (the modulator sets its restart
//                      phase to Phase)
//   GetSingleShotEnd   1 with SingleShotReset, else 1 - 1/8192
//   Store              bidirectional on the given node (the modulator's
//                      "MIDIReset" item); defaults are not written
//
// ProcessNote runs on the audio thread: a few comparisons, then the owner's
// action.
#pragma once

#include <cstdint>

#include "plugin/ZMIDIProcessorBase.h"

struct ZStoreContext;

class ZMIDITrigger : public ZMIDIProcessorBase {
 public:
  ZMIDITrigger();

  void ProcessNote(ZMIDINote& note) override;
  virtual void Trigger() {}
  double GetSingleShotEnd() const { return SingleShotReset ? 1.0 : 0.9998779296875; }
  void Store(const ZStoreContext& context);

  uint8_t Enabled = 0;
  uint8_t NoteOn = 1;
  uint8_t NoteOnOnlyFirst = 0;
  uint8_t NoteOff = 0;
  uint8_t NoteOffOnlyLast = 0;
  double MinVelocity = 0;
  double MaxVelocity = 1;
  int32_t Channel = 0;  // 0 any, 1..16 that channel only
  int32_t MinNote = 0;
  int32_t MaxNote = 127;
  double Phase = 0;
  uint8_t SingleShot = 0;
  uint8_t SingleShotReset = 1;
};
