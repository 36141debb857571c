// The host context handed to initialize.
//
//   IHostApplication  getName (128 UTF-16 units), createInstance of host
//                     classes (a message or an attribute list: their own
//                     identifier as both cid and iid)
#pragma once

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

class IHostApplication : public FUnknown {
 public:
  static constexpr Uid iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};

  virtual tresult getName(String128 name) = 0;
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

}  // namespace vst3
