/*
 * Packs a note into four MIDI bytes and passes them to GenerateMIDIEvent.
 */
#include "plugin/ZMIDIOutput.h"

#include <cmath>

void ZMIDIOutput::GenerateNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) {
  // Velocity 0.5 makes 63.5, rounded to 64; 1.2 makes 152, held to 127.
  long v = std::lround(velocity * 127.0);
  v = v < 0 ? 0 : (v > 127 ? 127 : v);
  const uint8_t message[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) | (channel & 0x0F)),
                              static_cast<uint8_t>(note & 0x7F), static_cast<uint8_t>(v), 1};
  GenerateMIDIEvent(offset, message);
}
