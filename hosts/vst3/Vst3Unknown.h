// The root interface of every VST3 object.
//
//   FUnknown  queryInterface (slot 0), addRef (1), release (2)
//
// Interfaces are abstract classes with only pure virtual methods, no data
// members and no virtual destructor: a destructor would insert two slots
// and shift every later one. Slot order is declaration order; a derived
// interface appends after its base. Each interface carries its identifier
// as the constant `iid`.
#pragma once

#include "hosts/vst3/Vst3Types.h"

namespace vst3 {

class FUnknown {
 public:
  static constexpr Uid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

  // On success stores the interface in *obj and adds a reference; on
  // failure stores null and answers kNoInterface.
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  // Both answer the new count; the last release destroys the object.
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
};

}  // namespace vst3
