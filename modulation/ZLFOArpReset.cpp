#include "modulation/ZLFO.h"

// Audio thread, from the arpeggiator's step loop in the block preparation,
// after this sub-block's modulator step: the phase takes effect from the
// next sub-block. Cost: one compare and one store.
void ZLFO::RestartFromArpeggiator() {
  if (ArpReset != 0) LFOPhase = ZMIDITrigger::Phase;
}
