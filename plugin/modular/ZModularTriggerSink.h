// The note triggers of one module slot: the MIDI filter its module consults
// for notes, controllers and the sustain pedal. It can drop notes by chance,
// keep note-ons away from the module, turn note-offs into one-second notes
// and turn a controller or the pedal into notes on note 60.
//
//   AcceptNote        "TProbability" draw (the framework's 48-bit generator),
//                     note-on recorded in the host (velocity, tick), passed
//                     when "TNoteOn"; a note-off with "TNoteOff" becomes a
//                     note-on (velocity by "TVOBy" when overridden or 0) and
//                     a note-off scheduled one second later
//   AcceptController  controller "TCC" as on/off, notes on its changes
//   AcceptSustain     pedal changes as notes
//
// Runs inside the module's MIDI handling on the audio thread: no
// allocation, no lock of its own.
#pragma once

#include <cstdint>

#include "plugin/ZMIDIFilter.h"

class ZModuleSlot;

class ZModularTriggerSink : public ZMIDIFilter {
 public:
  explicit ZModularTriggerSink(ZModuleSlot& slot) : slot_(slot) {}

  bool AcceptNote(const ZMIDINote& note) override;
  bool AcceptController(int32_t channel, int32_t number, double value) override;
  bool AcceptSustain(int32_t channel, bool down, double value) override;

 private:
  void NoteToModule(int32_t channel, bool on);
  ZModuleSlot& slot_;
};
