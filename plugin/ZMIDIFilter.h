// A receiver's own test of the messages forwarded to it, one per message
// kind. Every test accepts unless a subclass says otherwise; the owners of
// the receivers (modulators, controllers) supply their own.
//
// The tests run on the thread that forwards the message, under the sending
// processor's lock: plain and quick, no allocation.
#pragma once

#include <cstdint>

struct ZMIDINote;

class ZMIDIFilter {
 public:
  virtual ~ZMIDIFilter() = default;

  virtual bool AcceptNote(const ZMIDINote&) { return true; }
  virtual bool AcceptAftertouch(const ZMIDINote&) { return true; }
  virtual bool AcceptSustain(int32_t /*channel*/, bool /*down*/, double /*value*/) { return true; }
  virtual bool AcceptSostenuto(int32_t /*channel*/, bool /*down*/, double /*value*/) { return true; }
  virtual bool AcceptAllNotesOff(int32_t /*channel*/) { return true; }
  virtual bool AcceptProgramChange(int32_t /*channel*/, int32_t /*program*/) { return true; }
  virtual bool AcceptVolume(int32_t /*channel*/, double /*value*/) { return true; }
  virtual bool AcceptPan(int32_t /*channel*/, double /*value*/) { return true; }
  virtual bool AcceptPitchBend(int32_t /*channel*/, double /*value*/) { return true; }
  virtual bool AcceptController(int32_t /*channel*/, int32_t /*number*/, double /*value*/) { return true; }
};
