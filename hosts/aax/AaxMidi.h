// MIDI as it crosses the AAX host interface.
//
//   MidiPacket       16 bytes: timestamp (sample offset in the call),
//                    length, four message bytes, immediate flag, padding
//   MidiStream       a count and that many packets, owned by the host
//   IMidiInputNode   the host's input node of one processing call
//   IMidiOutputNode  the host's output node; PostPacket copies the packet
//
// Both nodes are host objects reached through the processing context; the
// plug-in calls them on the audio thread, so a host answers without
// blocking.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hosts/aax/AaxTypes.h"

namespace aax {

struct MidiPacket {
  uint32_t timestamp = 0;
  uint32_t length = 0;
  uint8_t data[4] = {0, 0, 0, 0};
  uint8_t immediate = 0;
  uint8_t reserved[3] = {0, 0, 0};
};

static_assert(sizeof(MidiPacket) == 16);
static_assert(offsetof(MidiPacket, length) == 4);
static_assert(offsetof(MidiPacket, data) == 8);
static_assert(offsetof(MidiPacket, immediate) == 12);

struct MidiStream {
  uint32_t count = 0;
  const MidiPacket* packets = nullptr;
};

class IMidiInputNode {
 public:
  virtual ~IMidiInputNode() = default;
  virtual const MidiStream* GetNodeBuffer() const = 0;
};

class IMidiOutputNode {
 public:
  virtual ~IMidiOutputNode() = default;
  virtual Result PostPacket(const MidiPacket& packet) = 0;
};

}  // namespace aax
