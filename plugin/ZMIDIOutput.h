// The plug-in's MIDI output: messages sent to the host at a position of the
// current sub-block.
//
//   GenerateMIDIEvent  sends four message bytes through the interface
//                      object; supplied by the plug-in object
//   GenerateNote       a note on or off as a message (velocity 0..1 rounded
//                      to 0..127, fourth byte 1)
//
// Both run on the audio thread; GenerateNote only builds four bytes.
#pragma once

#include <cstdint>

class ZMIDIOutput {
 public:
  virtual int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) = 0;
  void GenerateNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on);

 protected:
  ZMIDIOutput() = default;
  ~ZMIDIOutput() = default;
};
